#include "core/stamina_refill.h"

#include "core/save_keys.h"
#include "core/wallet.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"

#include <cmath>

StaminaState CatchUpStamina(StaminaState saved, double elapsed)
{
    if (!(elapsed > 0))
        return saved;
    const double intervals = std::floor(elapsed / kStaminaRecoveryCooldown);
    const auto addPoints = [](int stamina, double points)
    {
        if (stamina >= Wallet::MaxStamina)
            return stamina;
        return static_cast<int>(std::min<double>(stamina + points, Wallet::MaxStamina));
    };
    StaminaState now{addPoints(saved.stamina, intervals),
                     saved.cooldown - static_cast<float>(std::fmod(elapsed, kStaminaRecoveryCooldown))};
    if (now.cooldown < 0)
    {
        now.cooldown += kStaminaRecoveryCooldown;
        now.stamina = addPoints(now.stamina, 1);
    }
    return now;
}

StaminaRefill::StaminaRefill() : GameObject("StaminaRefill")
{
    if (!KeepForTheRun(*this, Instance == this))
        return;
    LoadStaminaState();
    Engine::Instance().onApplicationPause.AddListener(
        [](bool paused)
        {
            StaminaRefill* refill = StaminaRefill::Instance;
            if (!refill)
                return;
            if (paused)
                refill->SaveStaminaState();
            else
                refill->LoadStaminaState();
        });
}

void StaminaRefill::Update()
{
    if (Wallet::Stamina() >= Wallet::MaxStamina)
        return;
    // Real time: the lobby may open at any time scale, and the refill runs in a paused battle too.
    currentCooldown -= Time().unscaledDeltaTime;
    if (currentCooldown > 0)
        return;
    Wallet::AddStamina(1);
    currentCooldown = kStaminaRecoveryCooldown;
    SaveStaminaState();
}

void StaminaRefill::LoadStaminaState()
{
    Store& store = Prefs();
    const DateTime now = Clock().NowUtc();
    double elapsed = 0;
    if (store.HasKey(SaveKeys::LastTimeKey))
    {
        const std::string text = store.GetString(SaveKeys::LastTimeKey, "");
        if (std::optional<DateTime> last = DateTime::ParseUniversalText(text))
            elapsed = now.SecondsSince(*last);
        else
            Log::Warning("stamina: \"" + text + "\" under LastTimeKey is no UTC time; no time has passed");
    }
    const float cooldown =
        ReadRangedFloat(store, SaveKeys::Cooldown, kStaminaRecoveryCooldown, 0, kStaminaRecoveryCooldown);
    const StaminaState state = CatchUpStamina({Wallet::Stamina(), cooldown}, elapsed);
    currentCooldown = state.cooldown;
    // A full player with nothing saved has nothing to catch up from, now or later.
    if (state.stamina >= Wallet::MaxStamina && !store.HasKey(SaveKeys::LastTimeKey))
        return;
    Wallet::SetStamina(state.stamina);
    // Saved at once: a second catch-up from the same saved moment would pay the same points again.
    SaveStaminaState();
}

void StaminaRefill::SaveStaminaState()
{
    Store& store = Prefs();
    const DateTime now = Clock().NowUtc();
    // The text keeps whole seconds: the cooldown is the one at that whole second.
    const DateTime whole(now.Ticks() - now.Ticks() % DateTime::TicksPerSecond, DateKind::Utc);
    const float cooldown =
        std::min(kStaminaRecoveryCooldown, currentCooldown + static_cast<float>(now.SecondsSince(whole)));
    store.SetString(SaveKeys::LastTimeKey, whole.ToUniversalText());
    store.SetInt(SaveKeys::Stamina, Wallet::Stamina());
    store.SetFloat(SaveKeys::Cooldown, cooldown);
    store.Save();
}
