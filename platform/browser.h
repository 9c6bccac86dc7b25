#pragma once
// Web pages (the privacy policy, the terms of service) open in the system's browser.

#include <string>

// Hands an http:// or https:// address to the system's opener and does not wait for it; the
// address reaches it as one argument, never through a shell. Any other address is refused and
// logged. A headless run opens nothing. True when the opener was started.
bool OpenUrl(const std::string& url);
