// libFuzzer: the stage table "StageData" as the battle reads it, "UnitInformationData" as the
// information panel reads it, and the line and field splitting every table uses.
#include "battle/stage_table.h"
#include "lobby/information_panel.h"
#include "platform/assets.h"
#include "platform/log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Log::SetQuiet(true);
    Log::SetSink([](Log::Level, std::string_view) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [stage, waves] : ParseStageData(text))
        for (const auto& [wave, row] : waves)
            for (const SpawnSet& set : row.sets)
                if (set.count && (*set.count < 0 || *set.count > 100))
                    __builtin_trap(); // a count that could keep a wave from ending
    for (const UnitInformation& info : ParseUnitInformation(text))
        if (info.family == UnitGroups::None)
            __builtin_trap(); // the treasure piece has no figures: such a line is skipped
    for (const std::string& line : SplitLinesLF(text))
        SplitFields(StripQuotes(line));
    return 0;
}
