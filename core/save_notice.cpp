#include "core/save_notice.h"

#include "core/palette.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/ui.h"

#include <algorithm>

namespace
{
// Below the battle's counters and the lobby's title, above the board and the stage's name.
constexpr Vec2 kAt{0, 205};
constexpr float kWidth = 500, kLineHeight = 24, kPadding = 10;
constexpr float kDetail = 2, kMargin = 8, kRadius = 14;
constexpr Color kWarning = Color::Hex(0xffd27a);
const TextStyle kStyle{.pixelSize = 18, .color = kWarning, .outlineWidth = 2, .outlineColor = kPanelInk};

// The card: deep blue under a warm rim, with the counters' soft shadow.
PictureRef CardPicture(Vec2 size)
{
    Bitmap bmp(int((size.x + 2 * kMargin) * kDetail), int((size.y + 2 * kMargin) * kDetail));
    Painter p(bmp);
    PixelRect face{kMargin * kDetail, kMargin * kDetail, size.x * kDetail, size.y * kDetail};
    p.FillRoundRect(face, kRadius * kDetail, kPanelInk.WithAlpha(0.9f));
    p.StrokeRoundRect(face, kRadius * kDetail, 2 * kDetail, kWarning.WithAlpha(0.8f));
    DropShadow(bmp, {0, 3 * kDetail}, 3 * kDetail, Color::Black().WithAlpha(0.45f));
    return MakePicture(std::move(bmp), kDetail);
}
} // namespace

SaveNotice::SaveNotice() : GameObject("SaveNotice")
{
    // Made last of its scene, so it is drawn over the rest; it takes no pointer, so the board
    // under it still plays. Hidden while there is nothing to say.
    _card = Instantiate<Image>("SaveNoticeCard");
    _card->raycastTarget = false;
    _card->localPosition = {kAt.x, kAt.y, 0};
    _text = MakeText("SaveNoticeText", "", _card, {}, {kWidth - 2 * kPadding, kLineHeight}, kStyle);
    _card->SetActive(false);
}

void SaveNotice::Update()
{
    const std::string notice = Prefs().Notice();
    if (notice != _shown)
    {
        _shown = notice;
        _text->text = WrapText(notice, kStyle, kWidth - 2 * kPadding);
        const float lines = float(std::count(_text->text.begin(), _text->text.end(), '\n') + 1);
        const Vec2 size{kWidth, lines * kLineHeight + 2 * kPadding};
        _text->size = {size.x - 2 * kPadding, lines * kLineHeight};
        _card->size = size + Vec2{2 * kMargin, 2 * kMargin};
        _card->picture = CardPicture(size);
    }
    _card->SetActive(!notice.empty());
}
