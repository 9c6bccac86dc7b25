// libFuzzer: the board records of "unitState", as a resume reads them, on each board size.
#include "board/spawn_manager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int height = 6; height <= 8; ++height)
        for (size_t start = 0; start <= text.size();)
        {
            const size_t end = std::min(text.find(';', start), text.size());
            if (std::optional<SavedUnit> unit = ParseUnitRecord(text.substr(start, end - start), 6, height))
                if (unit->x < 0 || unit->x >= 6 || unit->y < 0 || unit->y >= height || unit->level < 1)
                    __builtin_trap(); // a record off the board was taken
            start = end + 1;
        }
    return 0;
}
