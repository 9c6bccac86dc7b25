/*
 * Times the store's commit at both ends of its load: a frame that changes a thousand values and a
 * frame that changes none. Each benchmark opens its own save file in a fresh temporary folder,
 * which is deleted with its contents when the benchmark function returns.
 */
#include "platform/log.h"
#include "platform/store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and the string then
        // holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "tilekeep-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            _path = pattern;
    }
    ~TempFolder() { fs::remove_all(_path); }
    fs::path File(const char* name) const { return _path / name; }

private:
    fs::path _path;
};

// A busy frame: 1,000 changed keys, then the frame-end commit.
void BM_StoreFrameOfWrites(benchmark::State& state)
{
    TempFolder folder;
    auto store = Store::OpenFile(folder.File("save.db").string());
    std::vector<std::string> keys;
    for (int i = 0; i < 500; ++i)
        keys.push_back("key" + std::to_string(i));
    int frame = 0;
    for (auto _ : state)
    {
        // A new number each pass makes every value differ from the one stored last.
        ++frame;
        for (const std::string& key : keys)
        {
            store->SetInt(key + "Value", frame);
            store->SetString(key + "Text", "frame " + std::to_string(frame));
        }
        benchmark::DoNotOptimize(store->Commit());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StoreFrameOfWrites)->Unit(benchmark::kMillisecond);

// Most frames change nothing.
void BM_StoreCommitNothingDirty(benchmark::State& state)
{
    TempFolder folder;
    auto store = Store::OpenFile(folder.File("save.db").string());
    store->SetInt("coins", 1);
    // Takes the only write before timing starts, so the timed commits find nothing new.
    store->Commit();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->Commit());
}
BENCHMARK(BM_StoreCommitNothingDirty);
} // namespace
