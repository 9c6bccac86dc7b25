#pragma once
// The lobby's settings panel: the music and sound switches, and the privacy policy and terms of
// service pages.

#include "platform/instance.h"
#include "platform/ui.h"

#include <memory>
#include <string>

class SoundSwitches;

class OptionManager : public GameObject, public SingleInstance<OptionManager>
{
public:
    // Builds the settings button and the hidden panel; the lobby music starts here.
    OptionManager();
    ~OptionManager() override;

    Panel* settingPanel = nullptr;
    Button* openBtn = nullptr;
    Button* closeBtn = nullptr;
    Button* privacyPolicyBtn = nullptr;
    Button* termsOfServiceBtn = nullptr;
    // The two page addresses, set by the build.
    std::string privacyPolicy;
    std::string termsOfService;

    void PrivacyPolicyURL();
    void TermsOfServiceURL();

private:
    void Build();

    Image* _shade = nullptr;
    // Turning the music on restarts the lobby music.
    std::unique_ptr<SoundSwitches> _switches;
};
