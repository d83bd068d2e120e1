// A seeded random replay of what a user does in the editor: sequences of the operations the GUI
// offers, made through the calls the GUI makes, on a small scene of every component kind, with the
// command system's invariants checked after every step. Needs an editor-mode engine working in a
// folder of its own (EditorFixture).
#pragma once
#include "commandfixture.h"
#include "tests/support/headlessgui.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vessin {

class CommandHistory;
class EditorSceneView;

class CommandReplay {
public:
    enum class Act {
        // A click on a hierarchy row (b odd: with Ctrl, adding to the selection).
        Select,
        // A click on the scene view, whose own history becomes current.
        FocusSceneView,
        // A field of the inspected object, as its panel edits it (b: which field, c: the value).
        Edit,
        AddComponent,
        RemoveComponent,
        Delete,
        Copy,
        Paste,
        // b + 1 times, by Ctrl+Z and Ctrl+Y (c even) or the Edit menu.
        Undo,
        Redo,
        Save,
        SaveAs,
        // Ctrl+O of one of the scene files (b), answering a confirmation with Save, Discard or
        // Cancel (c).
        Open,
        // F1.
        PlayOrStop,
        // What the game does while it plays (nothing while stopped), after a physics step: one
        // object under another.
        Reparent,
        Instantiate,
    };

    // Numbers the step reads against the scene as it is when the step runs, so that every
    // subsequence of a sequence is a sequence too.
    struct Op {
        Act act;
        uint32_t a;
        uint32_t b;
        uint32_t c;
    };

    struct Outcome {
        // The broken invariant's name and what broke it; both empty when every invariant held.
        std::string invariant;
        std::string failure;
        // What each step did, in words, up to the failing one.
        std::vector<std::string> steps;
    };

    // Writes the scene files, scripts and prefab the sequences use into the working folder.
    CommandReplay(EditorSystem& editor, const std::vector<Report>& reports);

    static std::vector<Op> Generate(uint64_t seed);
    // Opens the start scene afresh, then runs the steps until one breaks an invariant.
    Outcome Run(const std::vector<Op>& ops);
    // A shorter sequence that breaks the same invariant, by dropping steps.
    std::vector<Op> Shrink(std::vector<Op> ops, const std::string& invariant);

private:
    // What the replay knows of the histories, to tell an undo or redo made in the order the
    // changes were made from one made out of it.
    struct Model {
        // Per history, the serials of its undo stack as last seen.
        std::map<const CommandHistory*, std::vector<uint64_t>> seen;
        // When each command on an undo stack was made or redone last.
        std::map<uint64_t, uint64_t> applied;
        uint64_t clock = 0;
        // Commands undone in order, the newest last: redoing the newest is in order.
        std::vector<uint64_t> undone;
        // Undoing everything, newest first, must give this scene, and redoing it all the scene
        // before; off once an unrecorded change or an undo out of order was made.
        nlohmann::json start;
        bool roundTrip = true;
        // A command that finds nothing is a fault; off once a command may have lost its object
        // for good (a script taken off outside the commands) or by an undo out of order.
        bool ordered = true;
    };

    void Step(const Op& op, std::string& words);
    // One pass of the frame loop's editor and factory updates.
    void Pass();
    void ResetToStart();
    // The step's own checks, with the scene before and after it; empty when they held.
    std::string Check(const Op& op, const nlohmann::json& before, const nlohmann::json& after,
                      const std::string& output);

    void Select(const Op& op, std::string& words);
    void Edit(const Op& op, std::string& words);
    void ChangeComponents(const Op& op, std::string& words);
    void UndoOrRedo(const Op& op, std::string& words);
    void Open(const Op& op, std::string& words);
    void PlayOrStop(std::string& words);
    void Game(const Op& op, std::string& words);

    // The inspected object, when the inspector shows one.
    GameObject* Inspected();
    GameObject* SavedObject(uint32_t pick);
    // The object's place in the order the scene file holds the objects.
    std::size_t IndexOf(const GameObject& object);
    std::string PathOf(const GameObject& object);
    nlohmann::json SceneJson();
    std::vector<CommandHistory*> Histories();
    // Notes the commands made or redone since it was last called; true when there were any.
    bool Observe();
    // The history whose newest command is the newest of all; null when every undo stack is empty.
    CommandHistory* NewestHistory();
    // With the scene as it is.
    std::string RoundTrip(const nlohmann::json& before);
    std::string CheckMarker(const nlohmann::json& scene);

    EditorSystem& mEditor;
    EditorSceneView& mView;
    const std::vector<Report>& mReports;
    // For the inspector's panels.
    HeadlessGui mGui;
    Model mModel;
    // The model of the edited scene while the game plays.
    Model mStopped;
    // The scene Play saved, which Stop must bring back.
    nlohmann::json mPlayScene;
    std::string mStartText;
    // The scene view's file as last read.
    std::string mFilePath;
    nlohmann::json mFile;
    // What the step did that Check looks at: a broken invariant found while it ran, the one
    // object it acted on, the objects it deleted (places in file order), a Stop.
    std::string mFailure;
    std::optional<std::size_t> mTouched;
    std::set<std::size_t> mRemoved;
    bool mStoppedNow = false;
};

} // namespace Vessin
