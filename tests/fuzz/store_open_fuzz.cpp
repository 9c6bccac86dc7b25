// libFuzzer: a save file of any bytes opened, read and written as the game does.
#include "platform/log.h"
#include "platform/store.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Log::SetQuiet(true);
    Log::SetSink([](Log::Level, std::string_view) {});
    // Static, so one process reuses one path, while the process id keeps fuzzers running side by
    // side out of each other's files.
    static const fs::path dir =
        fs::temp_directory_path() / ("tilekeep_store_fuzz_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = dir / "save.db";
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the store opens the file.
    std::ofstream(save, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        // The inner block destroys the store before its directory is removed.
        std::unique_ptr<Store> store = Store::OpenFile(save.string());
        for (const StoreEntry& entry : store->Entries())
            store->HasKey(entry.key);
        store->SetInt("coins", 1);
        store->Commit();
    }
    fs::remove_all(dir);
    return 0;
}
