/*
 * Times saving and loading a scene of 4096 objects, and the JSON library's own parse and dump of
 * the file such a save writes. Each benchmark first builds the scene in memory with BuildScene,
 * then saves it to a new temporary folder that TemporaryScenePath opens as the game folder, and at
 * the end deletes that folder. The argument selects the scene: 0 for roots only, 1 for roots with
 * one child each. Items processed are counted as objects, 4096 or 8192.
 */
#include "engine/files/gamefolder.h"
#include "objects/scene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace Vessin;

// A component pool holds 4096 components of a class, so 4096 objects is the largest scene in which
// every object has both a transform and a sprite.
constexpr int kWithComponents = 4096;

// Every sprite takes its fields from this one object through Deserialize, so each saved sprite
// carries the same values.
const nlohmann::json kSprite = {{"Enabled", true},
                                {"Mesh Type", "Default Rect"},
                                {"Texture Name", "SplashScreen"},
                                {"Tint Color", {{"w", 1.0}, {"x", 1.0}, {"y", 0.5}, {"z", 0.25}}},
                                {"isAnimated", false},
                                {"mShaderName", "Default"},
                                {"mSortingLayer", "Default"},
                                {"mnOrderInLayer", 3}};

// 4096 roots with a transform and a sprite each; with children, each root also gets one child
// without components, which fills the object pool (8192).
std::unique_ptr<Scene> BuildScene(bool withChildren)
{
    auto scene = std::make_unique<Scene>("");
    for (int i = 0; i < kWithComponents; ++i) {
        GameObject& object = *scene->GetObjectHolder().Get(scene->CreateGameObject());
        object.mName = "Object " + std::to_string(i);
        TransformComponent* transform = object.AddComponent<TransformComponent>();
        // Transforms vary with i: object 10 sits at (1.0, -3.0, 0) with a z rotation of 17.
        transform->position = glm::vec3(i * 0.1f, i * -0.3f, 0.0f);
        transform->rotation = glm::vec3(0.0f, 0.0f, i * 1.7f);
        transform->scale = glm::vec3(1.5f, 0.75f, 1.0f);
        object.AddComponent<SpriteComponent>()->Deserialize(kSprite);
        if (withChildren) {
            GameObject& child = *scene->GetObjectHolder().Get(scene->CreateGameObject());
            child.mName = "Child " + std::to_string(i);
            // The link is set on both sides: in the parent's children and in the child's parent.
            object.AddChild(child.mID);
            child.SetParent(object.mID);
        }
    }
    return scene;
}

std::string TemporaryScenePath()
{
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of a non-const string.
    // Each call makes a new folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "vessin_bench_XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    GameFolder::Open(folder);
    return folder + "/bench.scene";
}

void SaveScene(benchmark::State& state)
{
    // Built once; each iteration saves the same scene over the same file.
    const auto scene = BuildScene(state.range(0) != 0);
    const std::string path = TemporaryScenePath();
    for (auto _ : state)
        if (!scene->Save(path))
            state.SkipWithError("the save failed");
    // Size of the file left by the last save.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetItemsProcessed(state.iterations() *
                            static_cast<int64_t>(scene->GetObjectHolder().Size()));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(SaveScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LoadScene(benchmark::State& state)
{
    const std::string path = TemporaryScenePath();
    // The file is written once, and every iteration loads it into the same Scene; a nonzero result
    // from Load counts as failure.
    BuildScene(state.range(0) != 0)->Save(path);
    auto scene = std::make_unique<Scene>("");
    for (auto _ : state)
        if (scene->Load(path) != 0)
            state.SkipWithError("the load failed");
    state.SetItemsProcessed(state.iterations() *
                            static_cast<int64_t>(scene->GetObjectHolder().Size()));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(LoadScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reference for the two above: the JSON library alone parsing the same file and writing the same
// text to memory.
void ParseSceneText(benchmark::State& state)
{
    const std::string path = TemporaryScenePath();
    BuildScene(state.range(0) != 0)->Save(path);
    std::ifstream file(path);
    // Reading the whole file into memory first keeps disk reads out of the parse timing.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(ParseSceneText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DumpSceneText(benchmark::State& state)
{
    const std::string path = TemporaryScenePath();
    BuildScene(state.range(0) != 0)->Save(path);
    std::ifstream file(path);
    // Parsed once; dump(2) indents each level by two spaces.
    const nlohmann::json data = nlohmann::json::parse(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(data.dump(2));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(DumpSceneText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
