#include "core/save_notice.h"

#include "platform/engine.h"
#include "platform/store.h"
#include "platform/ui.h"

SaveNotice::SaveNotice() : GameObject("SaveNotice")
{
    // Made last of its scene, so it is drawn over the rest; hidden while there is nothing to say.
    _text = MakeText("SaveNoticeText", "", nullptr, {0, -610}, {700, 40},
                     {.pixelSize = 22,
                      .color = Color::Hex(0xffd27a),
                      .outlineWidth = 2,
                      .outlineColor = Color::Hex(0x0b1420)});
    _text->SetActive(false);
}

void SaveNotice::Update()
{
    const std::string notice = Prefs().Notice();
    if (_text->text != notice)
        _text->text = notice;
    _text->SetActive(!notice.empty());
}
