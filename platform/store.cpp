#include "platform/store.h"

#include "platform/log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace
{
// Marks a database as a save of this game ("TKSV"), so a foreign file is never taken for one.
constexpr int ApplicationId = 0x544B5356;
constexpr int SchemaVersion = 1;

enum Kind
{
    IntKind = 0,
    FloatKind = 1,
    StringKind = 2
};

struct Finalize
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

struct Close
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Handle = std::unique_ptr<sqlite3, Close>;

enum class Opened
{
    Ok,
    Corrupt,   // the file is there but is not a readable save of ours: move it aside
    Newer,     // a save of a later version of the game: keep it untouched
    Busy,      // another run holds the save: try again later
    ReadOnly,  // the file, its folder or its journal files cannot be written by this run
    Unwritable // no save can be written at this path now (disk full, an I/O error): try again later
};

// What an open found, and why when it is not Ok.
struct Opening
{
    Opened result = Opened::Ok;
    std::string problem;
    bool read = false;     // values hold what the file holds (nothing, when there was no file)
    bool tookOver = false; // journal files another user's run left behind were made this run's first
};

// How long a save held by another run is waited for at open.
constexpr int BusyTimeoutMs = 1000;

// Why SQLite refused to write: a lock, a refused write or a full disk says nothing of the file.
Opened Refusal(int code)
{
    switch (code & 0xFF)
    {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Opened::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Opened::ReadOnly;
    default:
        return Opened::Unwritable;
    }
}

// Why SQLite refused to read: only these say the file itself is bad.
Opened Failure(int code)
{
    code &= 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? Opened::Corrupt : Refusal(code);
}

bool Refused(Opened opened)
{
    return opened == Opened::Busy || opened == Opened::ReadOnly || opened == Opened::Unwritable;
}

template <typename T, typename Values> T Get(const Values& values, std::string_view key, T def)
{
    auto it = values.find(key);
    if (it == values.end() || !it->second.value)
        return def;
    const T* value = std::get_if<T>(&*it->second.value);
    return value ? *value : def;
}

std::string ColumnText(sqlite3_stmt* row, int column)
{
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

std::optional<StoreValue> Decode(sqlite3_stmt* row)
{
    int type = sqlite3_column_type(row, 2);
    switch (sqlite3_column_int(row, 1))
    {
    case IntKind:
        if (type == SQLITE_INTEGER)
        {
            sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value >= INT_MIN && value <= INT_MAX)
                return static_cast<int>(value);
        }
        break;
    case FloatKind:
        if (type == SQLITE_FLOAT)
            return static_cast<float>(sqlite3_column_double(row, 2));
        // SQLite keeps no NaN: it stores NULL in its place.
        if (type == SQLITE_NULL)
            return std::nanf("");
        break;
    case StringKind:
        if (type == SQLITE_TEXT)
            return ColumnText(row, 2);
        break;
    }
    return std::nullopt;
}

std::string AsideName(const std::string& path)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code error;
    for (int n = 2; fs::exists(name, error); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Renames a bad save, with its journal, out of the way, keeping every byte; empty when that fails.
std::string MoveAside(const std::string& path, std::string& problem)
{
    std::string aside = AsideName(path);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error)
    {
        problem = error.message();
        return {};
    }
    for (const char* journal : {"-wal", "-journal"})
    {
        if (fs::exists(path + journal, error))
            fs::rename(path + journal, aside + journal, error);
    }
    // Only an index of the write-ahead log, rebuilt from it whenever missing.
    fs::remove(path + "-shm", error);
    return aside;
}

// Whether a run has a lock on those bytes of the file. No connection of this run may be open on
// the file: closing a descriptor drops every lock this process holds on it.
bool Locked(const std::string& file, off_t start, off_t length)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const bool locked = ::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// While a run has the save open, SQLite keeps a read lock on the file's lock bytes (from 2^30)
// and on byte 128 of the log's index (the index's dead man switch).
bool HeldByAnotherRun(const std::string& path)
{
    return Locked(path, 0x40000000, 512) || Locked(path + "-shm", 128, 1);
}

bool TheirsToWrite(const std::string& file)
{
    std::error_code error;
    return fs::exists(file, error) && ::access(file.c_str(), W_OK) != 0;
}

bool TheirJournals(const std::string& path)
{
    return TheirsToWrite(path + "-wal") || TheirsToWrite(path + "-shm");
}

// Journal files that another user's run left behind when it died: SQLite reads them but can write
// neither, so no save would ever land. The log is replaced by a copy of this run's, byte for byte,
// and the index is dropped (SQLite rebuilds it from the log).
bool TakeOverLeftovers(const std::string& path)
{
    const std::string log = path + "-wal", index = path + "-shm";
    std::error_code error;
    if (TheirsToWrite(log))
    {
        const std::string copy = log + ".copy";
        fs::copy_file(log, copy, fs::copy_options::overwrite_existing, error);
        if (!error)
            fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                            error);
        if (!error)
            fs::rename(copy, log, error);
        if (error)
        {
            fs::remove(copy, error);
            return false;
        }
    }
    if (TheirsToWrite(index))
        fs::remove(index, error);
    return !error;
}

// A look at a save's files: the file alone holds the last commit, whole, while no journal holds
// more. None while one may.
struct FileLook
{
    fs::file_time_type written;
    uintmax_t size = 0;
    bool operator==(const FileLook&) const = default;
};

std::optional<FileLook> Quiet(const std::string& path)
{
    std::error_code error;
    const fs::path log = path + "-wal";
    if ((fs::exists(log, error) && fs::file_size(log, error) != 0) || error ||
        fs::exists(path + "-journal", error))
        return std::nullopt;
    FileLook look{fs::last_write_time(path, error), fs::file_size(path, error)};
    return error ? std::nullopt : std::optional<FileLook>(look);
}

// The path as an SQLite URI, which gives '%', '?' and '#' meanings of their own.
std::string FileUri(const std::string& path)
{
    std::string uri = "file:";
    for (char c : path)
    {
        if (c == '%' || c == '?' || c == '#')
        {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        }
        else
            uri += c;
    }
    return uri;
}

// The screen's line while the store plays on without its file.
std::string CopyNotice(Opened why, bool readCopy)
{
    std::string notice = why == Opened::Busy       ? "Save in use by another game"
                         : why == Opened::ReadOnly ? "Save is read-only"
                                                   : "Save cannot be written (disk full?)";
    return notice +
           (readCopy ? ": playing on, saving once it can" : ": your progress loads once it can be read");
}
} // namespace

class Store::Database
{
public:
    // The store's file at path, checked and loaded into values, with busyTimeoutMs to wait for a
    // run that holds it. A save that cannot be written but can be read is still loaded (the result
    // says why it is refused); journal files another user's run left are taken over first.
    static Opening Open(const std::string& path, std::unique_ptr<Database>& database, Values& values,
                        int busyTimeoutMs);
    // What the file alone holds, read without locks while no journal holds more: the player's
    // progress when the save cannot be opened as usual (a read-only folder, where SQLite cannot
    // make the log's index; a run that keeps the save to itself; a full disk). False, and values
    // as they were, when the file cannot be read so or changes while it is read.
    static bool ReadFileAlone(const std::string& path, Values& values);

    // Moves the write-ahead log into the file and empties it, so that it stays small.
    void Checkpoint()
    {
        sqlite3_wal_checkpoint_v2(_handle.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }

    // One transaction: the clear when asked, then each dirty key written or deleted.
    bool Write(bool clearAll, const DirtySlots& dirty, std::string& problem);

private:
    static Opening Attempt(const std::string& path, std::unique_ptr<Database>& database, Values& values,
                           int busyTimeoutMs);
    Opened Check(bool& empty, std::string& problem);
    bool Load(Values& values, std::string& problem);
    bool PrepareWrites(std::string& problem);
    bool Exec(const std::string& sql, std::string& problem);
    Statement Prepare(const char* sql, std::string& problem);
    Statement QueryRow(const char* sql, std::string& problem);
    bool Step(const Statement& statement);
    bool WriteKey(const std::string& key, const Slot& slot);

    Handle _handle;
    bool _badEntry = false; // Load found a row that is no saved value
    Statement _begin, _commit, _rollback, _replace, _delete, _deleteAll;
};

Opening Store::Database::Open(const std::string& path, std::unique_ptr<Database>& database, Values& values,
                              int busyTimeoutMs)
{
    Opening opening = Attempt(path, database, values, busyTimeoutMs);
    if (opening.result != Opened::ReadOnly || !TheirJournals(path))
        return opening;
    if (HeldByAnotherRun(path))
    {
        opening.result = Opened::Busy;
        opening.problem += "; another user's run holds its journal files";
    }
    else if (TakeOverLeftovers(path))
    {
        Log::Warning("save file \"" + path + "\" had journal files left by another user's run; they were" +
                     " replaced by copies of this run's, keeping every byte");
        const bool readBefore = opening.read;
        opening = Attempt(path, database, values, busyTimeoutMs);
        opening.read = opening.read || readBefore;
        opening.tookOver = true;
    }
    return opening;
}

Opening Store::Database::Attempt(const std::string& path, std::unique_ptr<Database>& database, Values& values,
                                 int busyTimeoutMs)
{
    std::error_code error;
    const bool existed = fs::exists(path, error);

    Opening opening;
    auto db = std::make_unique<Database>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db->_handle.reset(raw);
    if (rc != SQLITE_OK)
    {
        opening.problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        opening.result = existed ? Failure(rc) : Opened::Unwritable;
        opening.read = !existed;
        return opening;
    }
    sqlite3_busy_timeout(raw, busyTimeoutMs);

    // Checked and read before anything is written, so a bad file is moved aside as it was found.
    bool empty = false;
    if (opening.result = db->Check(empty, opening.problem); opening.result != Opened::Ok)
        return opening;
    Values loaded;
    if (!empty && !db->Load(loaded, opening.problem))
    {
        opening.result = db->_badEntry ? Opened::Corrupt : Failure(sqlite3_errcode(raw));
        return opening;
    }
    values = std::move(loaded);
    opening.read = true;
    if (sqlite3_db_readonly(raw, "main") == 1)
    {
        opening.problem = "the file is read-only";
        opening.result = Opened::ReadOnly;
        return opening;
    }

    std::string problem;
    Statement mode = db->QueryRow("PRAGMA journal_mode = WAL", problem);
    if (!mode || ColumnText(mode.get(), 0) != "wal")
        Log::Warning("save file \"" + path + "\" cannot use a write-ahead log; saving will be slower");
    mode.reset();
    // With the write-ahead log, NORMAL loses nothing committed when the process dies, only on power loss.
    std::string schema = "BEGIN; PRAGMA application_id = " + std::to_string(ApplicationId) +
                         "; PRAGMA user_version = " + std::to_string(SchemaVersion) +
                         "; CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
                         " WITHOUT ROWID; COMMIT;";
    // The damage totals are committed at every hit: without a low checkpoint mark the log would
    // grow to a megabyte over a stage for a save of a few pages.
    // The empty write at the end finds a log or index this run may read but not write.
    if (!db->Exec(
            "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 16; PRAGMA journal_size_limit = 65536",
            opening.problem) ||
        (empty && !db->Exec(schema, opening.problem)) || !db->PrepareWrites(opening.problem) ||
        !db->Exec("BEGIN IMMEDIATE; COMMIT", opening.problem))
    {
        opening.result = Refusal(sqlite3_errcode(raw));
        return opening;
    }
    database = std::move(db);
    return opening;
}

bool Store::Database::ReadFileAlone(const std::string& path, Values& values)
{
    const std::optional<FileLook> before = Quiet(path);
    if (!before)
        return false;
    Database db;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    db._handle.reset(raw);
    bool empty = false;
    std::string problem;
    Values read;
    if (rc != SQLITE_OK || db.Check(empty, problem) != Opened::Ok || (!empty && !db.Load(read, problem)) ||
        Quiet(path) != before)
        return false;
    values = std::move(read);
    return true;
}

Opened Store::Database::Check(bool& empty, std::string& problem)
{
    // quick_check reads every page, so damage shows here; a file that is no database fails at once.
    Statement verdict = QueryRow("PRAGMA quick_check", problem);
    if (!verdict)
        return Failure(sqlite3_errcode(_handle.get()));
    if (std::string text = ColumnText(verdict.get(), 0); text != "ok")
    {
        std::replace(text.begin(), text.end(), '\n', ' ');
        problem = "it is damaged: " + text;
        return Opened::Corrupt;
    }
    Statement facts = QueryRow("SELECT (SELECT count(*) FROM sqlite_master), application_id, user_version"
                               " FROM pragma_application_id, pragma_user_version",
                               problem);
    if (!facts)
        return Failure(sqlite3_errcode(_handle.get()));
    empty = sqlite3_column_int64(facts.get(), 0) == 0;
    const bool ours = sqlite3_column_int(facts.get(), 1) == ApplicationId;
    if (!empty && ours && sqlite3_column_int(facts.get(), 2) > SchemaVersion)
    {
        problem = "it was written by a newer version of the game";
        return Opened::Newer;
    }
    if (!empty && (!ours || sqlite3_column_int(facts.get(), 2) != SchemaVersion))
    {
        problem = "it is not a save of this game";
        return Opened::Corrupt;
    }
    return Opened::Ok;
}

bool Store::Database::Load(Values& values, std::string& problem)
{
    Statement select = Prepare("SELECT key, kind, value FROM store", problem);
    if (!select)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
    {
        std::optional<StoreValue> value = Decode(select.get());
        if (!value || sqlite3_column_type(select.get(), 0) != SQLITE_TEXT)
        {
            problem = "it holds an entry that is no saved value";
            _badEntry = true;
            return false;
        }
        values.emplace(ColumnText(select.get(), 0), Slot{std::move(*value)});
    }
    if (rc != SQLITE_DONE)
    {
        problem = sqlite3_errmsg(_handle.get());
        return false;
    }
    return true;
}

bool Store::Database::PrepareWrites(std::string& problem)
{
    _begin = Prepare("BEGIN", problem);
    _commit = Prepare("COMMIT", problem);
    _rollback = Prepare("ROLLBACK", problem);
    _replace = Prepare("REPLACE INTO store (key, kind, value) VALUES (?1, ?2, ?3)", problem);
    _delete = Prepare("DELETE FROM store WHERE key = ?1", problem);
    _deleteAll = Prepare("DELETE FROM store", problem);
    return _begin && _commit && _rollback && _replace && _delete && _deleteAll;
}

bool Store::Database::Exec(const std::string& sql, std::string& problem)
{
    char* message = nullptr;
    if (sqlite3_exec(_handle.get(), sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    problem = message ? message : sqlite3_errmsg(_handle.get());
    sqlite3_free(message);
    return false;
}

Statement Store::Database::Prepare(const char* sql, std::string& problem)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_handle.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
        problem = sqlite3_errmsg(_handle.get());
    return Statement(statement);
}

Statement Store::Database::QueryRow(const char* sql, std::string& problem)
{
    Statement statement = Prepare(sql, problem);
    if (!statement)
        return statement;
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW)
        return statement;
    problem = rc == SQLITE_DONE ? std::string("no answer to ") + sql : sqlite3_errmsg(_handle.get());
    return nullptr;
}

bool Store::Database::Step(const Statement& statement)
{
    int rc = sqlite3_step(statement.get());
    sqlite3_reset(statement.get());
    return rc == SQLITE_DONE;
}

bool Store::Database::WriteKey(const std::string& key, const Slot& slot)
{
    sqlite3_stmt* statement = slot.value ? _replace.get() : _delete.get();
    // The bound texts outlive the step, so SQLite need not copy them.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (slot.value)
    {
        const StoreValue& value = *slot.value;
        if (const int* i = std::get_if<int>(&value))
        {
            sqlite3_bind_int(statement, 2, IntKind);
            sqlite3_bind_int(statement, 3, *i);
        }
        else if (const float* f = std::get_if<float>(&value))
        {
            sqlite3_bind_int(statement, 2, FloatKind);
            sqlite3_bind_double(statement, 3, *f);
        }
        else
        {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_int(statement, 2, StringKind);
            sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    return slot.value ? Step(_replace) : Step(_delete);
}

bool Store::Database::Write(bool clearAll, const DirtySlots& dirty, std::string& problem)
{
    bool ok = Step(_begin) && (!clearAll || Step(_deleteAll));
    for (auto it = dirty.begin(); ok && it != dirty.end(); ++it)
        ok = WriteKey((*it)->first, (*it)->second);
    ok = ok && Step(_commit);
    if (!ok)
    {
        problem = sqlite3_errmsg(_handle.get());
        if (!sqlite3_get_autocommit(_handle.get()))
            Step(_rollback);
    }
    return ok;
}

Store::Store() = default;

Store::~Store()
{
    Commit();
}

std::unique_ptr<Store> Store::OpenInMemory()
{
    return std::unique_ptr<Store>(new Store());
}

std::unique_ptr<Store> Store::OpenFile(const std::string& path)
{
    std::unique_ptr<Store> store(new Store());
    std::error_code error;
    if (fs::path folder = fs::path(path).parent_path(); !folder.empty())
        fs::create_directories(folder, error);
    if (error)
    {
        store->FallBackToMemory("cannot make the folder of save file \"" + path + "\" (" + error.message() +
                                ")");
        return store;
    }

    if (fs::file_status status = fs::status(path, error); fs::exists(status) && !fs::is_regular_file(status))
    {
        store->FallBackToMemory("cannot keep a save at \"" + path + "\" (it is not a file)");
        return store;
    }

    Opening opened = Database::Open(path, store->_db, store->_values, BusyTimeoutMs);
    if (opened.result == Opened::Corrupt)
    {
        std::string unusable = "save file \"" + path + "\" is unusable (" + opened.problem + ")";
        std::string problem;
        std::string aside = MoveAside(path, problem);
        if (aside.empty())
        {
            store->FallBackToMemory(unusable + " and cannot be moved aside (" + problem + ")");
            return store;
        }
        store->_openMessage =
            unusable + "; it was kept as \"" + aside + "\" and the game starts from defaults";
        Log::Error(store->_openMessage);
        store->_notice = "The save was damaged and reset; kept as " + fs::path(aside).filename().string();
        opened = Database::Open(path, store->_db, store->_values, BusyTimeoutMs);
    }
    if (opened.result == Opened::Newer)
    {
        store->_notice = "This save needs a newer version of the game; playing without saving";
        store->FallBackToMemory("save file \"" + path + "\" " + opened.problem + " and is kept untouched");
        return store;
    }
    if (opened.tookOver)
        store->_notice = "Save files left by another user were taken over";
    if (Refused(opened.result))
    {
        // Never replaced: what could be read is the copy played on, and the file is tried again.
        store->_loadedCopy = opened.read || Database::ReadFileAlone(path, store->_values);
        store->FallBackToMemory(
            "cannot write save file \"" + path + "\" now (" + opened.problem + ")",
            store->_loadedCopy ? "the game plays on what was read of it and tries the file again every second"
                               : "the game plays on defaults and tries the file again every second");
        store->_retryPath = path;
        store->_notice = CopyNotice(opened.result, store->_loadedCopy);
        return store;
    }
    store->_path = path;
    return store;
}

bool Store::Reopen()
{
    if (--_framesToRetry > 0)
        return false;
    _framesToRetry = RetryFrames;
    Values loaded;
    // No wait here: a try each second must not stall the game's frames.
    if (Database::Open(_retryPath, _db, loaded, 0).result != Opened::Ok)
        return false;
    if (_loadedCopy)
    {
        // This run played on a copy of the file: its changes go on top of what the file holds now.
        std::erase_if(_values, [](const auto& entry) { return !entry.second.dirty; });
        for (auto& [key, slot] : loaded)
            _values.emplace(key, std::move(slot));
    }
    else
    {
        // Nothing of the file was read: the file's progress is the player's, not this run's defaults.
        _values = std::move(loaded);
        _dirty.clear();
        _clearAll = false;
    }
    _path = std::move(_retryPath);
    _retryPath.clear();
    _notice.clear();
    Log::Info("save file \"" + _path + "\" can be written again");
    return true;
}

void Store::FallBackToMemory(const std::string& reason, std::string_view outcome)
{
    _openMessage = reason + "; " + std::string(outcome);
    Log::Error(_openMessage);
    _db.reset();
    _path.clear();
}

int Store::GetInt(std::string_view key, int def) const
{
    return Get(_values, key, def);
}
float Store::GetFloat(std::string_view key, float def) const
{
    return Get(_values, key, def);
}

std::string Store::GetString(std::string_view key, std::string_view def) const
{
    return Get(_values, key, std::string(def));
}

void Store::SetInt(std::string_view key, int value)
{
    Set(key, value);
}
void Store::SetFloat(std::string_view key, float value)
{
    Set(key, value);
}
void Store::SetString(std::string_view key, std::string_view value)
{
    Set(key, std::string(value));
}

bool Store::HasKey(std::string_view key) const
{
    auto it = _values.find(key);
    return it != _values.end() && it->second.value;
}

void Store::MarkDirty(Values::iterator slot)
{
    if (slot->second.dirty)
        return;
    slot->second.dirty = true;
    _dirty.push_back(slot);
}

void Store::Set(std::string_view key, StoreValue value)
{
    auto it = _values.find(key);
    if (it == _values.end())
        it = _values.emplace(std::string(key), Slot{}).first;
    else if (it->second.value == value)
        return; // the same value again (damage totals are rewritten often): nothing to write
    it->second.value = std::move(value);
    MarkDirty(it);
}

void Store::DeleteKey(std::string_view key)
{
    auto it = _values.find(key);
    if (it == _values.end() || !it->second.value)
        return;
    it->second.value.reset();
    MarkDirty(it);
}

void Store::DeleteAll()
{
    _values.clear();
    _dirty.clear();
    _clearAll = true;
}

bool Store::Commit()
{
    if (!_db && !_retryPath.empty() && !Reopen())
        return false; // kept until the file can be written
    if (_dirty.empty() && !_clearAll)
    {
        CheckpointIfAsked();
        return true;
    }
    std::string problem;
    if (_db && !_db->Write(_clearAll, _dirty, problem))
    {
        if (!_failing)
            Log::Error("cannot write save file \"" + _path + "\" (" + problem + "); will try again");
        _failing = true;
        return false;
    }
    _failing = false;
    CheckpointIfAsked();
    for (Values::iterator slot : _dirty)
    {
        slot->second.dirty = false;
        if (!slot->second.value)
            _values.erase(slot); // the delete is written
    }
    _dirty.clear();
    _clearAll = false;
    return true;
}

void Store::CheckpointIfAsked()
{
    if (_db && _checkpointAsked)
        _db->Checkpoint();
    _checkpointAsked = false;
}

bool Store::EndFrame()
{
    _inFrame = false;
    return Commit();
}

std::vector<StoreEntry> Store::Entries() const
{
    std::vector<StoreEntry> entries;
    entries.reserve(_values.size());
    for (const auto& [key, slot] : _values)
        if (slot.value)
            entries.push_back({key, *slot.value});
    return entries;
}
