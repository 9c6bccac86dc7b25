/*
 * Reads the command line and hands over either to a windowed game or to the headless sim. main
 * answers help and version first, then checks the assets folder, which both ways of running need.
 * Play opens the window and runs the engine until it stops; for the sim, ReadScript loads the
 * whole script before RunSim starts.
 */
#include "app/options.h"
#include "app/scenes.h"
#include "app/sim.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_backend.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

namespace
{
bool ReadScript(const Options& options, std::string& text, std::string& name)
{
    // An autoplay without a script needs no input.
    if (!options.script && options.autoplay)
    {
        // The text stays empty here, and standard input is left unread, so the run does not wait
        // for someone to type.
        name = "autoplay";
        return true;
    }
    if (!options.script || *options.script == "-")
    {
        name = "standard input";
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        text = buffer.str();
        return true;
    }
    // Set before the file is opened, so that main can name the script in its error message.
    name = *options.script;
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
}

int Play(const Options& options, const std::string& assets)
{
    std::string error;
    auto backend = SdlBackend::Create(540, 960, "Tilekeep", error);
    if (!backend)
    {
        std::cerr << "tilekeep: cannot open the game window: " << error << "\n";
        // 1 stands for trouble with the surroundings, such as no window or no assets; 2 for a bad
        // argument or script.
        return 1;
    }
    EngineSetup setup;
    setup.savePath = options.savePath.value_or(DefaultSavePath());
    setup.assetsDir = assets;
    // Without --seed each run draws a fresh seed; with it the engine gets the same seed every
    // time.
    setup.seed = options.seed.value_or(std::random_device{}());
    setup.analyticsPath = setup.savePath + ".analytics.jsonl";
    Engine engine(setup, std::move(backend));
    // Has to come before LoadScene, which finds a scene by its registered name.
    RegisterScenes();
    std::string scene = options.scene.value_or(kStartScene);
    if (!Scenes().LoadScene(scene))
    {
        std::cerr << "tilekeep: no scene named \"" << scene << "\"\n";
        return 2;
    }
    engine.Run();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error))
    {
        std::cerr << "tilekeep: " << error << "\n" << UsageText();
        return 2;
    }
    if (options.help)
    {
        std::cout << UsageText();
        return 0;
    }
    const std::string assets = FindAssetsDir(argv[0]);
    if (options.version)
    {
        std::cout << "tilekeep " << TILEKEEP_VERSION
                  << "\nassets: " << (assets.empty() ? "not found" : assets) << "\n";
        return 0;
    }
    // Help and version have returned by now, so both work without any assets.
    if (assets.empty())
    {
        std::cerr << "tilekeep: cannot find the game's assets (the folder with tables/); set TILEKEEP_ASSETS "
                     "to it\n";
        return 1;
    }
    // A folder named by TILEKEEP_ASSETS is taken as it is: one that is not there would give no table.
    if (std::error_code notThere; !std::filesystem::is_directory(assets, notThere))
    {
        std::cerr << "tilekeep: the assets folder \"" << assets << "\" does not exist\n";
        return 1;
    }
    if (!options.sim)
        return Play(options, assets);

    std::string script, scriptName;
    if (!ReadScript(options, script, scriptName))
    {
        std::cerr << "tilekeep sim: cannot read the script \"" << scriptName << "\"\n";
        return 2;
    }
    return RunSim(options, assets, script, scriptName, std::cout, std::cerr);
}
