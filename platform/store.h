#pragma once
// The persistent key-value store: the player's progress, in one SQLite file. Reads come from a copy
// in memory; writes are kept until Commit (every frame end) or Save, which write them all in one
// transaction, so a crash loses nothing committed and a wave-end snapshot lands whole.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using StoreValue = std::variant<int, float, std::string>;

struct StoreEntry
{
    std::string key;
    StoreValue value;
};

class Store
{
public:
    // Creates the file and its folders when missing. A file that is not a readable save of ours is
    // moved aside to <path>.corrupt-<YYYYmmdd-HHMMSS> and the store starts from defaults; when no
    // file can be made, the store lives in memory only. A save that cannot be written now (held by
    // another run, read-only, a full disk) is never replaced: the store plays on what it can read
    // of it and tries the file again every second. OpenMessage tells each story.
    static std::unique_ptr<Store> OpenFile(const std::string& path);
    static std::unique_ptr<Store> OpenInMemory();
    // Commits what is still pending.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A key holds one type, the last one set; a getter of another type gives its default.
    int GetInt(std::string_view key, int def = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float def = 0) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view def = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last write in one transaction; nothing pending costs nothing.
    // False when the file refused it (logged once); the changes stay pending for the next try.
    bool Commit();
    // What the game calls after its writes. Inside a frame it leaves the writing to the frame-end
    // commit: what was saved is on disk when the frame ends, in one transaction however many saves
    // the frame made (a crash loses at most the frame under way). Outside one it commits at once.
    bool Save() { return _inFrame || Commit(); }
    // The engine's frame: EndFrame is its frame-end commit.
    void BeginFrame() { _inFrame = true; }
    bool EndFrame();

    // Every key and value, sorted by key.
    std::vector<StoreEntry> Entries() const;
    // The save file; empty when the store lives in memory.
    const std::string& Path() const { return _path; }
    // Empty, or what went wrong at open and what the store did about it.
    const std::string& OpenMessage() const { return _openMessage; }
    // A short line for the screen while the save is not safe, else empty: reset after damage,
    // playing without saving (and why), saving failing, a save of a newer version, another user's
    // leftover files taken over.
    std::string Notice() const { return _failing ? "Saving failed; trying again" : _notice; }
    // Empties the write-ahead log at the next commit (at each wave, on pause and quit).
    void AskCheckpoint() { _checkpointAsked = true; }

private:
    class Database;
    // A key's value and whether it changed since the last commit, so marking a key dirty again
    // (damage totals change with every hit) costs nothing.
    struct Slot
    {
        std::optional<StoreValue> value; // none: deleted, the delete not yet written
        bool dirty = false;
    };
    using Values = std::map<std::string, Slot, std::less<>>;
    using DirtySlots = std::vector<Values::iterator>;

    Store();
    void Set(std::string_view key, StoreValue value);
    void MarkDirty(Values::iterator slot);
    void FallBackToMemory(const std::string& reason,
                          std::string_view outcome = "progress stays in memory and will not be saved");
    // A save that could not be written at open, tried again once a second of frames; true once open.
    bool Reopen();
    void CheckpointIfAsked();
    static constexpr int RetryFrames = 60;

    std::unique_ptr<Database> _db; // none for a store in memory
    Values _values;
    DirtySlots _dirty;      // the slots marked dirty, in the order they were marked
    bool _clearAll = false; // DeleteAll since the last commit
    bool _inFrame = false;
    bool _failing = false; // the last commit failed and was logged
    std::string _path;
    std::string _openMessage;
    std::string _notice;
    std::string _retryPath;   // the save tried again while the store runs in memory
    bool _loadedCopy = false; // what the store runs on was read from that save (or there was none)
    int _framesToRetry = 0;
    bool _checkpointAsked = false;
};
