/*
 * Replays random sequences of editor actions against a fixed start scene, checks invariants after
 * each action and shrinks a failing sequence. Generate turns a seed into weighted Ops. Run resets
 * to the start scene and performs each Op through Step, which works through the hierarchy,
 * inspector, shortcuts, menu events, play mode or the game, and then runs one editor and factory
 * pass. Observe timestamps the commands that land on each scene history, and mModel keeps the
 * start scene, the undone serials and whether ordering and round trips are still checked. Check
 * compares the scene JSON before and after each step and the unsaved marker against the file, and
 * while mModel allows it, undoes everything and redoes it again. Shrink drops chunks of a failing
 * sequence for as long as the same invariant still fails.
 */
#include "commandreplay.h"

#include "blackbox/blackboxrun.h"
#include "editor/cmd_editdata.h"
#include "editor/displaygameobject.h"
#include "editor/editorhierarchy.h"
#include "editor/editorinspector.h"
#include "editor/editorsceneview.h"
#include "engine/events/eventmanager.h"
#include "objects/ibehavior.h"
#include "physics/physicssystem.h"
#include "physics/rigidbodycomponent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

namespace Vessin {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Text that marks a command finding no target. Check fails on it outside undo and redo; UndoOrRedo
// fails on it only for an undo or redo made in order.
const char* const kMissing = "[Command System] The object or component this command was made on "
                             "no longer exists: nothing was changed.";
const char* const kStartScene = "start.scene";
const char* const kOtherScene = "other.scene";
const char* const kBrokenScene = "broken.scene";
const char* const kCopyScene = "copy.scene";
const char* const kMissingScene = "missing.scene";
const char* const kScript = "resource/scripts/replay.lua";
const char* const kPrefab = "Barrel";

// What the editor prints while it is in scope, standard output and error together.
class Capture {
public:
    // Sends both streams into one buffer for its lifetime and gives them their old buffers back on
    // destruction, so captures must end in the reverse order they began.
    Capture() : mOut(std::cout.rdbuf(mText.rdbuf())), mErr(std::cerr.rdbuf(mText.rdbuf())) {}
    ~Capture()
    {
        std::cout.rdbuf(mOut);
        std::cerr.rdbuf(mErr);
    }
    // Not copyable, because a copy would put the old buffers back a second time.
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::string Text() const { return mText.str(); }
    bool Missing() const { return Text().find(kMissing) != std::string::npos; }

private:
    std::ostringstream mText;
    std::streambuf* mOut;
    std::streambuf* mErr;
};

std::string ReadFile(const std::string& path)
{
    return ReadWholeFile(path);
}

// Creates the parent folders first; a bare file name has no folder and needs none.
void WriteFile(const std::string& path, const std::string& text)
{
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty())
        fs::create_directories(folder);
    std::ofstream(path, std::ios::binary) << text;
}

// Wraps a random pick onto the list; the list must not be empty.
template <class T> const T& PickFrom(const std::vector<T>& values, uint32_t pick)
{
    return values[pick % values.size()];
}

const std::vector<float> kFloats = {0.0f, 1.0f, 2.5f, -3.0f, 7.0f};
const std::vector<std::string> kNames = {"Lamp", "Crate", "Name1", "Name2"};

// One edit a panel of the inspector makes, on the object it shows.
struct FieldEdit {
    EditorCommandSystem& commands;
    GameObject& object;
    uint32_t pick;
    // While the game runs, text and drag edits change the value without a command; check boxes
    // still push one.
    bool playing;
    // The edit changed the scene without a command.
    bool unrecorded = false;

    // A text field or a drag: one command when the edit ends; while playing, none.
    template <class T> void Widget(T* value, T newValue)
    {
        if (playing) {
            unrecorded = true;
            *value = std::move(newValue);
            return;
        }
        // StartEdit keeps the value as it was, the assignment changes it, and EndEdit records the
        // change as one step.
        commands.StartEdit(value);
        *value = std::move(newValue);
        commands.EndEdit();
    }
    void Float(float* value) { Widget(value, PickFrom(kFloats, pick)); }
    void Text(std::string* value, const std::vector<std::string>& values)
    {
        Widget(value, PickFrom(values, pick));
    }
    // A check box click, recorded also while playing.
    void Checkbox(bool* value)
    {
        *value = !*value;
        // The value is flipped first, so the stored old value is its negation. PushCommand does
        // not execute, so the flip is not applied twice.
        commands.PushCommand(new CMD_EditData<bool>(value, !*value));
    }
    template <class T> T* Component() const { return object.GetComponent<T>(); }
    // Picks one of the object's behaviors by pick and treats it as a Lua script; null when the
    // object has none.
    LuaScriptComponent* Script() const
    {
        return object.mBehaviors.empty() ? nullptr
                                         : static_cast<LuaScriptComponent*>(
                                               object.mBehaviors[pick % object.mBehaviors.size()]);
    }
};

// A field of a panel: the component kind it belongs to (-1: the object itself), whether an edit of
// it changes the saved scene without a command, and the edit.
struct Field {
    const char* label;
    // The component mask bit the object must have for the field to be offered.
    int kind;
    bool unrecorded;
    // Null only for the script removal, which Edit carries out through the inspector panel
    // instead.
    void (*edit)(FieldEdit& e);
};

void EditAnimationData(FieldEdit& e)
{
    // As choosing a data set does: its name and the sprite's texture as one step.
    const std::string name = PickFrom<std::string>({"Walk", "Jump"}, e.pick);
    // The group makes the name and the texture one undo step; without a sprite it holds only the
    // name.
    e.commands.StartRecord();
    e.commands.EditData(&e.Component<SpriteAnimationComponent>()->mAnimName, name);
    if (SpriteComponent* sprite = e.Component<SpriteComponent>())
        e.commands.EditData(&sprite->mTextureName, name + "_texture");
    e.commands.EndRecord();
}

void ScaleColliders(FieldEdit& e)
{
    RigidbodyComponent& body = *e.Component<RigidbodyComponent>();
    const TransformComponent* transform = e.Component<TransformComponent>();
    // Returns before anything is recorded when there is no transform to take the scale from.
    if (!transform)
        return;
    e.commands.StartRecord();
    e.commands.EditData(&body.width_scale, transform->scale.x);
    e.commands.EditData(&body.height_scale, transform->scale.y);
    e.commands.EndRecord();
}

void RecalculateMass(FieldEdit& e)
{
    RigidbodyComponent& body = *e.Component<RigidbodyComponent>();
    // The command keeps the mass from before ComputeMass and is pushed with the new mass already
    // in place.
    auto* command = new CMD_EditData<Physics::MassData>(&body.mMassData, body.mMassData);
    body.ComputeMass();
    e.commands.PushCommand(command);
}

void ChooseBodyType(FieldEdit& e)
{
    auto* type = &e.Component<RigidbodyComponent>()->mBodyType;
    // One of three body types by pick. A choice equal to the current type makes no command.
    const auto chosen = static_cast<Physics::BodyType>(e.pick % 3);
    if (chosen != *type)
        e.commands.EditData(type, chosen);
}

void AddState(FieldEdit& e)
{
    auto* states = &e.Component<AIStateComponent>()->state_map;
    // StartEdit keeps the whole list, so undo brings back the list as it was before the add.
    e.commands.StartEdit(states);
    states->emplace_back("New State", "resource/scripts/");
    e.commands.EndEdit();
}

void DeleteState(FieldEdit& e)
{
    auto* states = &e.Component<AIStateComponent>()->state_map;
    // Nothing to delete, so there is no command.
    if (states->empty())
        return;
    e.commands.StartEdit(states);
    states->erase(states->begin() + static_cast<std::ptrdiff_t>(e.pick % states->size()));
    e.commands.EndEdit();
}

void ChangeWaypoints(FieldEdit& e)
{
    auto* waypoints = &e.Component<AINavigationComponent>()->m_waypoints;
    // Copied before the change because RecordEdit is given the old value after the fact.
    std::vector<Waypoint> previous = *waypoints;
    // Even picks, or an empty list, append a waypoint named after the new count. Odd picks remove
    // the one at pick/2: for example, pick 7 on three waypoints removes index 3 % 3 = 0.
    if (e.pick % 2 == 0 || waypoints->empty())
        waypoints->push_back({"Waypoint " + std::to_string(waypoints->size() + 1), {}});
    else
        waypoints->erase(waypoints->begin() +
                         static_cast<std::ptrdiff_t>(e.pick / 2 % waypoints->size()));
    e.commands.RecordEdit(waypoints, std::move(previous));
}

void SetOrderInLayer(FieldEdit& e)
{
    int32_t& order = e.Component<SpriteComponent>()->mnOrderInLayer;
    const int32_t chosen = static_cast<int32_t>(e.pick % 3);
    if (chosen == order)
        return;
    // Not undoable, as the panel's field is.
    order = chosen;
    // Only a note to the command system. The Field entry marks this field as unrecorded, which
    // turns off the round-trip check.
    e.commands.NoteUnrecordedChange(&e.object);
}

// The inspector's fields with the component each needs. Edit offers those whose kind is -1 or set
// on the object's component mask.
const std::vector<Field>& Fields()
{
    static const std::vector<Field> fields = {
        {"Name", -1, false,
         [](FieldEdit& e) {
             e.Text(&e.object.mName, kNames);
         }},
        {"Tag", -1, false,
         [](FieldEdit& e) {
             e.Text(&e.object.mTag, {"", "Enemy", "Player"});
         }},
        {"Position x", TRANSFORM, false,
         [](FieldEdit& e) {
             e.Float(&e.Component<TransformComponent>()->position.x);
         }},
        {"Rotation z", TRANSFORM, false,
         [](FieldEdit& e) {
             e.Float(&e.Component<TransformComponent>()->rotation.z);
         }},
        {"Scale y", TRANSFORM, false,
         [](FieldEdit& e) {
             e.Float(&e.Component<TransformComponent>()->scale.y);
         }},
        {"Texture (dropped)", SPRITE, false,
         [](FieldEdit& e) {
             // EditData sets and records the texture in one call, as a drop onto the panel would.
             e.commands.EditData(&e.Component<SpriteComponent>()->mTextureName,
                                 PickFrom<std::string>({"Logo", "Crate", "Button"}, e.pick));
         }},
        {"Tint alpha", SPRITE, false,
         [](FieldEdit& e) {
             e.Float(&e.Component<SpriteComponent>()->mTint.w);
         }},
        {"Sorting Layer", SPRITE, false,
         [](FieldEdit& e) {
             e.Text(&e.Component<SpriteComponent>()->mSortingLayer,
                    {"Default", "Foreground", "Background"});
         }},
        {"Order In Layer", SPRITE, true, SetOrderInLayer},
        {"Display Normals", SPRITE, false,
         [](FieldEdit& e) {
             // Flipped directly with no command; the Field entry does not mark it unrecorded, so
             // round-trip checks stay on after it.
             bool& shown = e.Component<SpriteComponent>()->mDisplayNormals;
             shown = !shown;
         }},
        {"Body Type", RIGIDBODY, false, ChooseBodyType},
        {"Use Gravity", RIGIDBODY, false,
         [](FieldEdit& e) {
             e.Checkbox(&e.Component<RigidbodyComponent>()->bUseGravity);
         }},
        {"Recalculate Mass", RIGIDBODY, false, RecalculateMass},
        {"Scale Colliders to TransformComponent", RIGIDBODY, false, ScaleColliders},
        {"Script Name", SCRIPT, false,
         [](FieldEdit& e) {
             e.Text(&e.Script()->Name, {"first", "second", "third"});
         }},
        {"Remove Component (Cannot Undo!)", SCRIPT, true, nullptr},
        {"Near Plane", CAMERA, false,
         [](FieldEdit& e) {
             e.Float(&e.Component<CameraComponent>()->nearClipPlane);
         }},
        {"Field of View", CAMERA, false,
         [](FieldEdit& e) {
             e.Float(&e.Component<CameraComponent>()->fieldOfView);
         }},
        {"Animation Data", NEW_SPRITE_ANIMATION, false, EditAnimationData},
        {"Text", UI_TEXT, false,
         [](FieldEdit& e) {
             e.Text(&e.Component<UITextComponent>()->mText, {"Hello", "Example Text 123"});
         }},
        {"Size", UI_TEXT, false,
         [](FieldEdit& e) {
             e.Float(&e.Component<UITextComponent>()->mfSize);
         }},
        {"Static Text?", UI_TEXT, false,
         [](FieldEdit& e) {
             e.Checkbox(&e.Component<UITextComponent>()->mbStaticText);
         }},
        {"Add New State", AI_STATE, false, AddState},
        {"Delete Map State", AI_STATE, false, DeleteState},
        {"Waypoints", AI_NAVIGATION, false, ChangeWaypoints},
        {"Light Color", DIRECTIONAL_LIGHT, false,
         [](FieldEdit& e) {
             // Set directly with no command; the Field entry does not mark it unrecorded.
             e.Component<DirectionalLightComponent>()->lightColor.x = PickFrom(kFloats, e.pick);
         }},
    };
    return fields;
}

// The objects of a scene file in the order it holds them, compared without their children.
class Objects {
public:
    // Flattens the objects depth first, each parent before its children. A scene with no "Scene"
    // array gives no objects.
    explicit Objects(const json& scene)
    {
        if (const auto roots = scene.find("Scene"); roots != scene.end() && roots->is_array())
            for (const json& root : *roots)
                Add(root);
    }

    std::size_t Size() const { return mObjects.size(); }
    // Two objects are the same when they have the same keys apart from Children and equal values
    // under each. For example, an object whose child was renamed still counts as the same.
    bool Same(std::size_t i, const Objects& other, std::size_t j) const
    {
        const json& a = *mObjects[i];
        const json& b = *other.mObjects[j];
        // The key counts without Children must match, so a key found only in b is caught even
        // though the loop walks only a's keys.
        if (a.size() - a.count("Children") != b.size() - b.count("Children"))
            return false;
        for (auto entry = a.begin(); entry != a.end(); ++entry) {
            const auto found = b.find(entry.key());
            if (entry.key() != "Children" && (found == b.end() || *found != entry.value()))
                return false;
        }
        return true;
    }

private:
    void Add(const json& object)
    {
        mObjects.push_back(&object);
        if (const auto children = object.find("Children"); children != object.end())
            for (const json& child : *children)
                Add(child);
    }

    // Points into the json given to the constructor, which must outlive this object.
    std::vector<const json*> mObjects;
};

// A JSON patch from expected to actual, cut off after 1500 characters.
std::string Difference(const json& expected, const json& actual)
{
    std::string patch = json::diff(expected, actual).dump();
    if (patch.size() > 1500)
        patch = patch.substr(0, 1500) + "...";
    return "\n  changes from the expected scene: " + patch;
}

// Where each kind of component lives in the start scene.
void BuildStartScene(Scene& scene)
{
    // Creates a named object with a transform, linked to its parent both ways unless the parent is
    // -1.
    const auto make = [&scene](const std::string& name, int32_t parent) {
        GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
        object.mName = name;
        object.AddComponent<TransformComponent>();
        if (parent != -1)
            LinkAsTheGameDoes(object, parent);
        return &object;
    };
    const auto script = [](GameObject& object, const std::string& name) {
        LuaScriptComponent* added = object.AddComponent<LuaScriptComponent>();
        added->Name = name;
        added->SetScriptPath(kScript);
    };
    GameObject* crate = make("Crate", -1);
    crate->AddComponent<SpriteComponent>();
    crate->AddComponent<RigidbodyComponent>();
    GameObject* parent = make("Parent", -1);
    parent->AddComponent<CameraComponent>();
    // Box sits under Parent and Nut under Box, so deletes and pastes have a subtree two levels
    // deep to carry.
    GameObject* box = make("Box", parent->mID);
    box->AddComponent<SpriteComponent>();
    box->AddComponent<SpriteAnimationComponent>();
    script(*box, "first");
    make("Nut", box->mID);
    make("Bolt", parent->mID)->AddComponent<RigidbodyComponent>();
    GameObject* lamp = make("Lamp", -1);
    lamp->AddComponent<DirectionalLightComponent>();
    lamp->AddComponent<AudioSourceComponent>();
    // Lamp holds two scripts, so Script() and the script removal have more than one behavior to
    // choose from.
    script(*lamp, "first");
    script(*lamp, "second");
    GameObject* sign = make("Sign", -1);
    sign->AddComponent<UIComponent>();
    sign->AddComponent<UITextComponent>();
    GameObject* guard = make("Guard", -1);
    guard->AddComponent<AIStateComponent>();
    guard->AddComponent<AINavigationComponent>();
}

void BuildPrefab(Scene& prefabs)
{
    GameObject& barrel = *prefabs.GetObjectHolder().Get(prefabs.CreateGameObject());
    barrel.mName = kPrefab;
    barrel.AddComponent<TransformComponent>();
    barrel.AddComponent<SpriteComponent>();
    GameObject& hoop = *prefabs.GetObjectHolder().Get(prefabs.CreateGameObject());
    hoop.mName = "Hoop";
    hoop.AddComponent<TransformComponent>();
    // Hoop becomes the child of the Barrel prefab.
    LinkAsTheGameDoes(hoop, barrel.mID);
}

} // namespace

// Writes the files a replay needs (the script, the start scene, another scene and a broken one)
// and builds the prefab. It runs before any Run and needs the editor's current scene view.
CommandReplay::CommandReplay(EditorSystem& editor, const std::vector<Report>& reports)
    : mEditor(editor), mView(*editor.CurrentSceneView()), mReports(reports)
{
    // A pass then runs only the editor's own upkeep, as with its GUI hidden.
    mEditor.uiVisible = false;
    WriteFile(kScript, "function Update(dt) end\n");
    Scene& live = gEngine->mFactory->GetLiveScene();
    BuildStartScene(live);
    live.Save(kStartScene);
    // The file as the editor writes it back.
    live.Load(kStartScene);
    live.Save(kStartScene);
    // ResetToStart writes this text back before every run.
    mStartText = ReadFile(kStartScene);
    BuildPrefab(gEngine->mFactory->GetPrefabScene());
    WriteFile(kOtherScene, R"({"Scene": [{"Name": "Other", "Tag": "", "Prefab": "",
        "Components": null, "Children": [{"Name": "Inner", "Tag": "", "Prefab": "",
        "Components": null}]}]})");
    // Valid JSON whose second object cannot be read: the load stops half-way.
    json broken = json::parse(mStartText);
    broken["Scene"][1]["Components"]["Rigidbody"] = {{"Enabled", true}};
    WriteFile(kBrokenScene, broken.dump(2));
}

// Each of the sixteen weights belongs to one Act in order, and the chance of an Act is its weight
// over the total.
std::vector<CommandReplay::Op> CommandReplay::Generate(uint64_t seed)
{
    // Weights in Act order: selecting and editing most, opening and the game's moves least.
    static const std::vector<uint32_t> kWeights = {16, 5, 24, 6, 5, 6, 4, 5,
                                                   10, 6, 3,  1, 2, 4, 3, 3};
    std::mt19937_64 random(seed);
    uint32_t total = 0;
    for (uint32_t weight : kWeights)
        total += weight;
    // Between 5 and 60 ops.
    std::vector<Op> ops(5 + random() % 56);
    for (Op& op : ops) {
        uint32_t roll = static_cast<uint32_t>(random() % total);
        std::size_t act = 0;
        // Takes each weight away in turn until the roll is below one. For example, a roll of 20
        // passes the first weight of 16 and leaves 4, which is below 5, so act 1 is chosen.
        while (roll >= kWeights[act])
            roll -= kWeights[act++];
        // Three picks from 0 to 999 each, read by the act as a, b and c.
        op = {static_cast<Act>(act), static_cast<uint32_t>(random() % 1000),
              static_cast<uint32_t>(random() % 1000), static_cast<uint32_t>(random() % 1000)};
    }
    return ops;
}

// Starts from the start scene and performs the ops in order. The first failure ends the run, and
// its invariant is the text before the first colon, which Shrink compares.
CommandReplay::Outcome CommandReplay::Run(const std::vector<Op>& ops)
{
    Outcome outcome;
    {
        // The reset's output is thrown away.
        Capture quiet;
        ResetToStart();
    }
    json scene = SceneJson();
    for (const Op& op : ops) {
        const json before = std::move(scene);
        const std::size_t reports = mReports.size();
        std::string words;
        std::string output;
        {
            Capture capture;
            Step(op, words);
            output = capture.Text();
        }
        scene = SceneJson();
        outcome.steps.push_back(words);
        // A failure found by the step itself comes first; otherwise the first report raised during
        // the step.
        std::string failure = mFailure;
        if (failure.empty() && mReports.size() != reports) {
            std::ostringstream report;
            report << "assert: " << mReports[reports];
            failure = report.str();
        }
        if (failure.empty()) {
            // Check may undo and redo everything, and what that prints is dropped; the step's own
            // output was kept for Check to read.
            Capture quiet;
            failure = Check(op, before, scene, output);
        }
        if (!failure.empty()) {
            outcome.invariant = failure.substr(0, failure.find(':'));
            outcome.failure = failure;
            return outcome;
        }
    }
    return outcome;
}

// Removes chunks of ops, halving the chunk size each round down to one, and keeps a removal when
// the shorter sequence still fails the same invariant. The budget allows at most 600 tries.
std::vector<CommandReplay::Op> CommandReplay::Shrink(std::vector<Op> ops,
                                                     const std::string& invariant)
{
    int budget = 600;
    // For example, 10 ops give chunks of 5, 2, then 1.
    for (std::size_t chunk = std::max<std::size_t>(1, ops.size() / 2); budget > 0; chunk /= 2) {
        for (std::size_t at = 0; at < ops.size() && budget > 0;) {
            std::vector<Op> fewer = ops;
            const auto first = fewer.begin() + static_cast<std::ptrdiff_t>(at);
            fewer.erase(first,
                        first + static_cast<std::ptrdiff_t>(std::min(chunk, ops.size() - at)));
            --budget;
            // An empty sequence is never kept. After a failed try the position moves past the
            // chunk; after a kept one it stays, since later ops now fill that place.
            if (!fewer.empty() && Run(fewer).invariant == invariant)
                ops = std::move(fewer);
            else
                at += chunk;
        }
        if (chunk == 1)
            break;
    }
    return ops;
}

void CommandReplay::ResetToStart()
{
    if (mEditor.playing)
        mEditor.Stop();
    // Written again because a Save in the previous run may have changed the file.
    WriteFile(kStartScene, mStartText);
    fs::remove(kCopyScene);
    mFilePath.clear();
    mView.OpenScene(kStartScene);
    // Opening over unsaved changes asks first; answering Discard lets the open go on.
    if (mView.mConfirmationPending) {
        mView.mConfirmationPending = false;
        mView.Confirmed(EditorWindow::Answer::Discard);
    }
    EditorCommandSystem& commands = mEditor.commandSystem;
    mEditor.windowsManager->FocusWindow(*mEditor.windowsManager->GetWindow<EditorHierarchy>());
    commands.mCurrentHistory = &commands.mDefaultHistory;
    commands.mPreviousHistory = nullptr;
    mModel = Model{};
    mModel.start = SceneJson();
    // Takes in the histories as they now stand, so only later pushes count as applied.
    Observe();
}

// One editor update and one fixed step of the factory.
void CommandReplay::Pass()
{
    mEditor.Update();
    gEngine->mFactory->Update(Engine::kFixedStep);
}

// Clears what the previous step noted, performs the act, runs one pass and updates the model.
void CommandReplay::Step(const Op& op, std::string& words)
{
    mFailure.clear();
    mTouched.reset();
    mRemoved.clear();
    mStoppedNow = false;
    switch (op.act) {
    case Act::Select:
        Select(op, words);
        break;
    case Act::FocusSceneView:
        mEditor.windowsManager->FocusWindow(mView);
        words = "click the scene view";
        break;
    case Act::Edit:
        Edit(op, words);
        break;
    case Act::AddComponent:
    case Act::RemoveComponent:
        ChangeComponents(op, words);
        break;
    case Act::Delete:
        words = "Delete";
        // Before deleting, notes the saved index of every object that will go, descendants
        // included, so Check can match the objects that remain.
        for (int id : mEditor.selection) {
            const GameObject* object = gEngine->mFactory->GetGameObject(id);
            if (!object || !object->mActive)
                continue;
            words += " " + PathOf(*object);
            for (int32_t removed : object->SavedSubtreeIds())
                mRemoved.insert(IndexOf(*gEngine->mFactory->GetGameObject(removed)));
        }
        mEditor.RunShortcut(EditorShortcuts::DeleteSelection);
        break;
    case Act::Copy:
        words = "Ctrl+C";
        mEditor.RunShortcut(EditorShortcuts::Copy);
        break;
    case Act::Paste:
        words = "Ctrl+V";
        mEditor.RunShortcut(EditorShortcuts::Paste);
        break;
    case Act::Undo:
    case Act::Redo:
        UndoOrRedo(op, words);
        break;
    case Act::Save:
        words = "Ctrl+S";
        mEditor.RunShortcut(EditorShortcuts::SaveFocused);
        break;
    case Act::SaveAs:
        words = std::string("Save as... ") + kCopyScene;
        mView.SaveScene(kCopyScene);
        break;
    case Act::Open:
        Open(op, words);
        break;
    case Act::PlayOrStop:
        PlayOrStop(words);
        break;
    case Act::Reparent:
    case Act::Instantiate:
        Game(op, words);
        break;
    }
    Pass();
    // A new command: what was undone before it was undone in another scene.
    if (Observe() && op.act != Act::Undo && op.act != Act::Redo)
        mModel.undone.clear();
}

void CommandReplay::Select(const Op& op, std::string& words)
{
    EditorWindowsManager& windows = *mEditor.windowsManager;
    windows.FocusWindow(*windows.GetWindow<EditorHierarchy>());
    GameObject* object = SavedObject(op.a);
    if (!object) {
        words = "click the empty hierarchy";
        return;
    }
    // An odd b adds to the selection, as Ctrl+click does.
    const bool add = op.b % 2 == 1;
    words = std::string(add ? "Ctrl+click " : "click ") + PathOf(*object) + " in the hierarchy";
    EditorHierarchy::Select(object->mID, add);
}

void CommandReplay::Edit(const Op& op, std::string& words)
{
    EditorWindowsManager& windows = *mEditor.windowsManager;
    windows.FocusWindow(*windows.GetWindow<EditorInspector>());
    GameObject* object = Inspected();
    if (!object) {
        words = "click the empty inspector";
        return;
    }
    std::vector<const Field*> offered;
    // Name and Tag have kind -1 and are always offered, so the list is never empty.
    for (const Field& field : Fields())
        if (field.kind < 0 || object->mComponentMask.test(static_cast<std::size_t>(field.kind)))
            offered.push_back(&field);
    const Field& field = *offered[op.b % offered.size()];
    words = "inspector of " + PathOf(*object) + ": " + field.label + " (pick " +
            std::to_string(op.c) + ")";
    // Check lets only the object at this index change.
    mTouched = IndexOf(*object);
    FieldEdit edit{mEditor.commandSystem, *object, op.c, mEditor.playing};
    if (field.edit)
        field.edit(edit);
    else
        RemoveScriptFromPanel(*object, edit.Script()->Name);
    if (field.unrecorded || edit.unrecorded)
        mModel.roundTrip = false;
    // A script taken off outside the commands leaves those that name it nothing to change.
    mModel.ordered = mModel.ordered && field.edit;
}

void CommandReplay::ChangeComponents(const Op& op, std::string& words)
{
    EditorWindowsManager& windows = *mEditor.windowsManager;
    windows.FocusWindow(*windows.GetWindow<EditorInspector>());
    GameObject* object = Inspected();
    const bool add = op.act == Act::AddComponent;
    if (!object) {
        words = add ? "Add Component, nothing inspected" : "Remove Component, nothing inspected";
        return;
    }
    std::vector<DisplayGameObject::ComponentItem> offered;
    // Only the items the menu would enable for this component mask.
    for (const auto& item :
         add ? DisplayGameObject::AddComponentItems() : DisplayGameObject::RemoveComponentItems())
        if (item.enabled(object->mComponentMask))
            offered.push_back(item);
    // The light and the audio source go through their panels' own remove item.
    if (!add && object->mComponentMask[DIRECTIONAL_LIGHT])
        offered.push_back({"Directional Light panel", nullptr,
                           [](EditorCommandSystem& commands, GameObject& target) {
                               commands.RemoveComponent<DirectionalLightComponent>(&target);
                           }});
    if (!add && object->mComponentMask[AUDIO_SOURCE])
        offered.push_back(
            {"Audio Source panel", nullptr, [](EditorCommandSystem& commands, GameObject& target) {
                 commands.RemoveComponent<AudioSourceComponent>(&target);
             }});
    words = std::string(add ? "Add Component" : "Remove Component") + " of " + PathOf(*object);
    // Nothing to add or remove: the words say so and nothing changes.
    if (offered.empty())
        return;
    const DisplayGameObject::ComponentItem& item = offered[op.b % offered.size()];
    words += std::string(": ") + item.label;
    mTouched = IndexOf(*object);
    item.apply(mEditor.commandSystem, *object);
}

// Repeats 1 to 4 times, by shortcut or menu event, and follows each command by its serial to keep
// the model's undone list in step with the stacks.
void CommandReplay::UndoOrRedo(const Op& op, std::string& words)
{
    const bool undo = op.act == Act::Undo;
    const bool byKey = op.c % 2 == 0;
    const uint32_t times = op.b % 4 + 1;
    words = std::string(undo ? "Undo" : "Redo") + " x" + std::to_string(times) +
            (byKey ? (undo ? " by Ctrl+Z" : " by Ctrl+Y") : " from the Edit menu");
    EditorCommandSystem& commands = mEditor.commandSystem;
    for (uint32_t i = 0; i < times && mFailure.empty(); ++i) {
        CommandHistory& history = *commands.mCurrentHistory;
        std::deque<ICommand*>& from = undo ? history.mUndoStack : history.mRedoStack;
        std::deque<ICommand*>& to = undo ? history.mRedoStack : history.mUndoStack;
        // An empty stack gives 0, which the move check below treats as no command.
        const uint64_t serial = from.empty() ? 0 : from.back()->mSerial;
        // An undo is in order when it comes from the history whose top command was applied last; a
        // redo is in order when its command is the one most recently undone in the model.
        const bool inOrder = undo ? NewestHistory() == &history
                                  : !mModel.undone.empty() && mModel.undone.back() == serial;
        bool missing = false;
        {
            Capture capture;
            if (byKey) {
                // Builds the key state, including play mode, and runs every edit action the
                // shortcuts map it to.
                EditorShortcuts::State state;
                state.keys.ctrl = true;
                (undo ? state.keys.z : state.keys.y) = true;
                state.playing = mEditor.playing;
                for (EditorShortcuts::Action action : EditorShortcuts::EditActions(state))
                    mEditor.RunShortcut(action);
            } else if (undo) {
                gEngine->mEventManager->Dispatch(EditorCommandSystem::OnEditorUndo{});
            } else {
                gEngine->mEventManager->Dispatch(EditorCommandSystem::OnEditorRedo{});
            }
            missing = capture.Missing();
        }
        // The command moved when the other stack's top now carries its serial.
        const bool moved = serial != 0 && !to.empty() && to.back()->mSerial == serial;
        if (moved && undo && inOrder) {
            mModel.undone.push_back(serial);
        } else if (moved && !undo && inOrder) {
            mModel.undone.pop_back();
        } else if (moved) {
            mModel.undone.clear();
            mModel.ordered = mModel.ordered && !undo;
            mModel.roundTrip = mModel.roundTrip && !undo;
        }
        // A missing target fails only for a step in order while ordering still holds; otherwise it
        // turns both checks off.
        if (missing && inOrder && mModel.ordered)
            mFailure = std::string("missing: ") + (undo ? "an undo" : "a redo") +
                       " made in order found nothing (step " + std::to_string(i + 1) + " of " +
                       std::to_string(times) + ")";
        else if (missing)
            mModel.ordered = mModel.roundTrip = false;
        Observe();
    }
}

void CommandReplay::Open(const Op& op, std::string& words)
{
    static const std::vector<std::string> kFiles = {kStartScene, kOtherScene, kBrokenScene,
                                                    kMissingScene, kCopyScene};
    static const std::vector<std::string> kAnswers = {"Save", "Discard", "Cancel"};
    const std::string& path = PickFrom(kFiles, op.b);
    words = "Ctrl+O " + path;
    Scene& live = gEngine->mFactory->GetLiveScene();
    const uint64_t loads = live.GetLoadCount();
    const bool wasPlaying = mEditor.playing;
    mView.OpenScene(path);
    // Opening during play stops the game, so the model returns to the one set aside at Play.
    if (wasPlaying)
        mModel = mStopped;
    if (mView.mConfirmationPending) {
        // The answer is chosen by c from the three in the list.
        const std::size_t answer = op.c % kAnswers.size();
        words += ", answered " + kAnswers[answer];
        mView.mConfirmationPending = false;
        mView.Confirmed(static_cast<EditorWindow::Answer>(answer));
    }
    bool forgotten = true;
    for (const CommandHistory* history : Histories())
        forgotten = forgotten && history->mUndoStack.empty() && history->mRedoStack.empty();
    // A fresh model only when the scene really reloaded and every history is empty; a load that
    // left any history keeps the model.
    if (live.GetLoadCount() != loads && forgotten) {
        mModel = Model{};
        mModel.start = SceneJson();
    }
}

void CommandReplay::PlayOrStop(std::string& words)
{
    if (mEditor.playing) {
        words = "F1 (Stop)";
        mEditor.Stop();
        mModel = mStopped;
        mStoppedNow = true;
        return;
    }
    words = "F1 (Play)";
    // The editing model is set aside for Stop. If Play fails, the current model stays as it is.
    mStopped = mModel;
    if (!mEditor.Play())
        return;
    // The snapshot the editor wrote at Play: Stop must bring it back, and the marker is checked
    // against it while the game runs.
    mPlayScene = json::parse(ReadFile(EditorSystem::kPlaySnapshotPath));
    mModel = Model{};
    mModel.start = SceneJson();
}

void CommandReplay::Game(const Op& op, std::string& words)
{
    if (!mEditor.playing) {
        words = "(the game is not running)";
        return;
    }
    // Physics moves objects without commands, so round trips cannot hold from here on.
    mModel.roundTrip = false;
    // The bodies move and meet, with the objects the commands made and removed.
    gEngine->mPhysicsSystem->Update(Engine::kFixedStep);
    words = "a physics step";
    if (op.act == Act::Instantiate) {
        words = std::string("a physics step, then the game instantiates ") + kPrefab;
        gEngine->mFactory->Instantiate(kPrefab);
        return;
    }
    // An object the game puts under another goes with it when a command removes that one (an
    // undone paste of it): the commands naming the object may find nothing from then on.
    mModel.ordered = false;
    GameObject* child = SavedObject(op.a);
    const std::size_t count = gEngine->mFactory->GetLiveScene().SavedObjectIds().size();
    // One extra value stands for no parent. For example, with 7 saved objects a b of 7, 15 and so
    // on unparents the child.
    GameObject* parent = op.b % (count + 1) == count ? nullptr : SavedObject(op.b);
    if (!child)
        return;
    words = "a physics step, then the game puts " + PathOf(*child) + " under " +
            (parent ? PathOf(*parent) : "no parent");
    LinkAsTheGameDoes(*child, parent ? parent->mID : -1);
}

// Null when the inspected id is gone, inactive or now used by an object of another generation.
GameObject* CommandReplay::Inspected()
{
    const DisplayGameObject& display = DisplayGameObject::Instance();
    const ObjectHolder& objects = gEngine->mFactory->GetLiveScene().GetObjectHolder();
    GameObject* object = gEngine->mFactory->GetGameObject(display.mSelectedId);
    if (!object || !object->mActive ||
        objects.GetGeneration(display.mSelectedId) != display.mSelectedGeneration)
        return nullptr;
    return object;
}

GameObject* CommandReplay::SavedObject(uint32_t pick)
{
    const std::vector<int32_t> ids = gEngine->mFactory->GetLiveScene().SavedObjectIds();
    return ids.empty() ? nullptr : gEngine->mFactory->GetGameObject(PickFrom(ids, pick));
}

// Gives the number of saved objects when the object is not among them.
std::size_t CommandReplay::IndexOf(const GameObject& object)
{
    const std::vector<int32_t> ids = gEngine->mFactory->GetLiveScene().SavedObjectIds();
    return static_cast<std::size_t>(std::find(ids.begin(), ids.end(), object.mID) - ids.begin());
}

// Names joined by "/" from the root down, such as Parent/Box/Nut.
std::string CommandReplay::PathOf(const GameObject& object)
{
    const GameObject* parent = object.GetParent();
    return (parent ? PathOf(*parent) + "/" : std::string()) + object.mName;
}

json CommandReplay::SceneJson()
{
    return gEngine->mFactory->GetLiveScene().ToJson();
}

std::vector<CommandHistory*> CommandReplay::Histories()
{
    return mEditor.SceneHistories();
}

// Compares each history's undo stack with what was seen last. Serials after the common prefix are
// new and get the next clock values: seen 4, 7 and now 4, 9 gives 9 a new time. Returns whether
// any history gained a command.
bool CommandReplay::Observe()
{
    bool applied = false;
    for (const CommandHistory* history : Histories()) {
        std::vector<uint64_t> serials;
        for (const ICommand* command : history->mUndoStack)
            serials.push_back(command->mSerial);
        const std::vector<uint64_t>& seen = mModel.seen[history];
        std::size_t same = 0;
        while (same < seen.size() && same < serials.size() && seen[same] == serials[same])
            ++same;
        for (std::size_t i = same; i < serials.size(); ++i)
            mModel.applied[serials[i]] = ++mModel.clock;
        applied = applied || same < serials.size();
        mModel.seen[history] = std::move(serials);
    }
    return applied;
}

// The history whose top command got the latest clock value from Observe; null when every undo
// stack is empty. On a tie the first history is kept.
CommandHistory* CommandReplay::NewestHistory()
{
    CommandHistory* newest = nullptr;
    uint64_t newestTime = 0;
    for (CommandHistory* history : Histories()) {
        if (history->mUndoStack.empty())
            continue;
        const uint64_t time = mModel.applied[history->mUndoStack.back()->mSerial];
        if (!newest || time > newestTime) {
            newest = history;
            newestTime = time;
        }
    }
    return newest;
}

std::string CommandReplay::Check(const Op& op, const json& before, const json& after,
                                 const std::string& output)
{
    if (output.find(kMissing) != std::string::npos)
        return "missing: a step that is no undo or redo found nothing";
    // An object without a transform is the user's to mend, and the physics says so; a body it
    // looks for and does not find is a contact it kept of an object since changed or removed.
    if (output.find("Received nullptr from GetComponent<RigidbodyComponent>") != std::string::npos)
        return "physics: the step looked for a body that is not there\n" + output.substr(0, 1500);
    const Objects was(before);
    const Objects now(after);
    if (mTouched) {
        // With one object named, the count must stay the same and every other object must be
        // unchanged at its index.
        bool others = was.Size() == now.Size();
        for (std::size_t i = 0; others && i < was.Size(); ++i)
            others = i == *mTouched || was.Same(i, now, i);
        if (!others)
            return "other object: the step changed an object it does not name" +
                   Difference(before, after);
    }
    if (op.act == Act::Delete) {
        // Walks the old objects, skipping the removed indices and matching the rest in order. For
        // example, 5 old objects with 1 and 2 removed must leave 3 that match old 0, 3 and 4.
        bool kept = was.Size() == now.Size() + mRemoved.size();
        for (std::size_t i = 0, j = 0; kept && i < was.Size(); ++i)
            kept = mRemoved.count(i) || was.Same(i, now, j++);
        if (!kept)
            return "delete: the scene is not the old one without the deleted objects" +
                   Difference(before, after);
    }
    if (op.act == Act::Paste) {
        // Pasted objects may only follow the ones that were already there.
        bool kept = now.Size() >= was.Size();
        for (std::size_t i = 0; kept && i < was.Size(); ++i)
            kept = was.Same(i, now, i);
        if (!kept)
            return "paste: the paste changed an object that was there" + Difference(before, after);
    }
    // Right after Stop the scene must equal the snapshot taken at Play.
    if (mStoppedNow && after != mPlayScene)
        return "stop: the scene is not as it was at Play" + Difference(mPlayScene, after);
    // Only saves and opens write or change the scene's file.
    if (op.act == Act::Save || op.act == Act::SaveAs || op.act == Act::Open ||
        mFilePath != mView.mScenePath) {
        mFilePath = mView.mScenePath;
        // Parsed without throwing; an unreadable or missing file gives a discarded value, which
        // CheckMarker skips.
        mFile = json::parse(ReadFile(mFilePath), nullptr, false);
    }
    std::string failure = CheckMarker(after);
    // Steps that change neither the scene nor a history leave the last round trip's result.
    const bool changing = op.act != Act::Select && op.act != Act::FocusSceneView &&
                          op.act != Act::Copy && op.act != Act::Save && op.act != Act::SaveAs;
    if (failure.empty() && mModel.roundTrip && changing)
        failure = RoundTrip(after);
    return failure;
}

// The unsaved marker must be set exactly when the edited scene differs from its file; while
// playing, the scene saved at Play is compared instead.
std::string CommandReplay::CheckMarker(const json& scene)
{
    const json& file = mFile;
    if (mFilePath.empty() || file.is_discarded())
        return "";
    const json& edited = mEditor.playing ? mPlayScene : scene;
    const bool differs = edited != file;
    if (mView.HasUnsavedChanges() == differs)
        return "";
    return std::string("marker: the unsaved marker is ") + (differs ? "clear" : "set") +
           " while the " + (mEditor.playing ? "scene saved at Play " : "scene ") +
           (differs ? "differs from" : "is") + " its file " + mView.mScenePath +
           Difference(file, edited);
}

// Undoes every history back to the start, taking the newest command across histories each time. It
// then redoes in the reverse of that order and puts the current and previous history back.
std::string CommandReplay::RoundTrip(const json& before)
{
    EditorCommandSystem& commands = mEditor.commandSystem;
    CommandHistory* current = commands.mCurrentHistory;
    CommandHistory* previous = commands.mPreviousHistory;
    std::vector<CommandHistory*> undone;
    std::string failure;
    // Everything printed during the walk is caught, so a command that finds nothing can be
    // spotted.
    Capture capture;
    while (CommandHistory* history = NewestHistory()) {
        const std::size_t size = history->mUndoStack.size();
        commands.mCurrentHistory = history;
        commands.Undo();
        // An undo that pops nothing would repeat forever, so it ends the walk.
        if (history->mUndoStack.size() == size) {
            failure = "round trip: an undo left its command on the undo stack";
            break;
        }
        undone.push_back(history);
    }
    const json atStart = SceneJson();
    // A history undone several times appears several times here and is redone once for each entry.
    for (auto history = undone.rbegin(); history != undone.rend(); ++history) {
        commands.mCurrentHistory = *history;
        commands.Redo();
    }
    const json redone = SceneJson();
    commands.mCurrentHistory = current;
    commands.mPreviousHistory = previous;
    if (failure.empty() && capture.Missing())
        failure = "round trip: undoing everything and redoing it found a command with nothing "
                  "to change";
    if (failure.empty() && atStart != mModel.start)
        failure = "round trip: undoing everything did not give the start scene back" +
                  Difference(mModel.start, atStart);
    if (failure.empty() && redone != before)
        failure = "round trip: redoing everything did not give the scene before the undos" +
                  Difference(before, redone);
    return failure;
}

} // namespace Vessin
