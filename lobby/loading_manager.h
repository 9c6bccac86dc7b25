#pragma once
// The loading overlay over the lobby as it opens: its bar fills in 2 s, then it goes. It runs while
// "Loading" reads "true" (missing: "true"); declining to continue a saved battle turns it off.
// Every lobby start runs the game clock at normal speed, overlay or not.

#include "platform/instance.h"
#include "platform/routine.h"
#include "platform/ui.h"

class LoadingManager : public Panel, public SingleInstance<LoadingManager>
{
public:
    LoadingManager();

    Slider* loadingSlider = nullptr;
    bool isLoading = true;
    // The tutorial has not been finished: the overlay starts its battle once full.
    bool isFirstContact = false;

    Routine UpdateLoadingBar();
};
