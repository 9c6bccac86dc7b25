/*
 * Turns the widget tree into draw items and decides which widget gets the pointer. Drawing, hit
 * tests and the list of clickable buttons share one back-to-front order, built afresh from the
 * live objects on each request, so nothing has to be registered when widgets appear or move; the
 * pointer side then drops what lies beneath the top-most modal widget. Shapes, radial fills and
 * text are rasterised to pictures and cached, with colour and fade applied later as a tint.
 * ProcessPointer carries a press or drag from one call to the next as object ids and looks them up
 * again each time.
 */
#include "platform/ui.h"

#include "platform/input.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

namespace
{
constexpr float kShadowOffset = 3; // reference pixels down
constexpr float kShadowBlur = 6;
constexpr float kShadowAlpha = 0.35f;
// 9 reference pixels. The shadow fades out 0.7 * blur = 4.2 beyond its shape and sits 3 lower, so
// it reaches 7.2 at most and is not cut off by the bitmap's edge.
constexpr float kShadowMargin = kShadowOffset + kShadowBlur; // room around a shape for its shadow
// Radial fills are rounded to 1/256 of a turn, so a slowly changing fill makes a new picture only
// when it reaches another step.
constexpr int kRadialSteps = 256;

// The world's origin lands on the view's centre, and y flips because view pixels count downwards.
Vec2 ViewPoint(Vec2 world)
{
    return {kViewWidth / 2 + world.x, kViewHeight / 2 - world.y};
}

// Signed distance from a rounded box centred at the origin (negative inside).
float RoundedBoxDistance(float px, float py, float halfW, float halfH, float radius)
{
    // Measures from the centre of the corner's circle. With halfW 50, halfH 20 and radius 10, the
    // point (50, 0) gives qx 10 and qy -10, so outside is 10 and the result 10 + 0 - 10 = 0: on
    // the edge.
    float qx = std::abs(px) - halfW + radius;
    float qy = std::abs(py) - halfH + radius;
    float outside = Vec2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Length();
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// White body over a black soft shadow; the widget's colour tints the body and fades both.
Bitmap DrawRoundedRect(int width, int height, int radius, int margin, int shadowOffset, int shadowBlur)
{
    Bitmap bitmap(width + 2 * margin, height + 2 * margin);
    float halfW = width / 2.0f, halfH = height / 2.0f;
    // A radius beyond half the shorter side is cut to it, which gives fully round ends.
    float r = std::min(static_cast<float>(radius), std::min(halfW, halfH));
    float cx = bitmap.Width() / 2.0f, cy = bitmap.Height() / 2.0f;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
        {
            float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // Coverage falls from 1 to 0 across one pixel centred on the edge: distance -0.5 gives
            // 1, 0 gives 0.5 and 0.5 gives 0.
            float body = Clamp01(0.5f - RoundedBoxDistance(px, py, halfW, halfH, r));
            float shade = 0;
            // A zero margin means no shadow; skipping it also avoids the division by shadowBlur.
            if (margin > 0)
            {
                float d = RoundedBoxDistance(px, py - shadowOffset, halfW, halfH, r);
                // With a blur of 6, t is 1 from 1.8 inside the shape's edge inwards and 0 from 4.2
                // outside it; the next line smooths the ramp between.
                float t = Clamp01(1 - (d + shadowBlur * 0.3f) / shadowBlur);
                shade = kShadowAlpha * t * t * (3 - 2 * t);
            }
            // Body composited over shadow. The colour is stored unmultiplied, hence the division
            // by a: body 0.5 over shade 0.3 gives a = 0.65 and a grey of 0.77. Testing a > 0 keeps
            // that division valid.
            float a = body + shade * (1 - body);
            if (a > 0)
                bitmap.Set(x, y, Bitmap::Pack({body / a, body / a, body / a, a}));
        }
    return bitmap;
}

// Shapes are shared by every widget of the same size; the cache starts over when it grows large.
PictureRef RoundedRectPicture(Vec2 size, float radius, bool shadow, float pixelScale)
{
    auto px = [&](float v) { return std::max(0, static_cast<int>(std::lround(v * pixelScale))); };
    // The key holds whole output pixels, so sizes that differ by less than the rounding share one
    // picture.
    auto key = std::make_tuple(px(size.x), px(size.y), px(radius), shadow ? px(kShadowMargin) : 0);
    static std::map<decltype(key), PictureRef> cache;
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    // Clearing drops only the cache's own references; draw items already queued hold theirs in
    // keepAlive.
    if (cache.size() >= 256)
        cache.clear();
    auto [w, h, r, margin] = key;
    Bitmap bitmap = DrawRoundedRect(w, h, r, margin, px(kShadowOffset), px(kShadowBlur));
    PictureRef picture = MakePicture(std::move(bitmap), pixelScale);
    cache.emplace(key, picture);
    return picture;
}

// A given picture is stretched over the widget and ignores cornerRadius and shadow; those apply
// only to the shape drawn by code.
void AppendShape(const Widget& widget, DrawList& list, const WidgetPaint& paint, const PictureRef& picture,
                 float cornerRadius, bool shadow, Color tint)
{
    if (tint.a <= 0)
        return;
    if (picture)
    {
        list.items.push_back(widget.Quad(picture, {}, widget.size, tint));
        return;
    }
    // The quad grows by the margin on both sides so that the body still covers exactly the
    // widget's size: 100 x 50 with a shadow is drawn as 118 x 68.
    float margin = shadow ? kShadowMargin : 0;
    PictureRef shape = RoundedRectPicture(widget.size, cornerRadius, shadow, paint.pixelScale);
    list.items.push_back(widget.Quad(shape, {}, widget.size + Vec2{2 * margin, 2 * margin}, tint));
}

PictureRef WhitePicture()
{
    static PictureRef white = MakePicture(Bitmap(4, 4, 0xffffffff), 1);
    return white;
}

// The picture with only the part swept clockwise from the top kept, its edge smoothed.
Bitmap MaskRadial(const Bitmap& source, float amount)
{
    Bitmap masked = source;
    float end = amount * 2 * kPi;
    float cx = source.Width() / 2.0f, cy = source.Height() / 2.0f;
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
        {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Swapping the arguments and negating dy puts angle 0 at the top and makes it grow
            // clockwise: a pixel straight to the right gives pi/2, one to the left gives -pi/2,
            // which the next step turns into 3pi/2.
            float angle = std::atan2(dx, -dy);
            if (angle < 0)
                angle += 2 * kPi;
            // Angle times radius is the arc length in pixels to the sweep's edge, so the soft edge
            // is one pixel wide at any distance from the centre.
            float coverage = Clamp01((end - angle) * std::sqrt(dx * dx + dy * dy) + 0.5f);
            Color c = Bitmap::Unpack(source.Get(x, y));
            masked.Set(x, y, Bitmap::Pack(c.WithAlpha(c.a * coverage)));
        }
    return masked;
}

Color Faded(Color c, float alpha)
{
    return c.WithAlpha(c.a * alpha);
}

bool Shown(const GameObject& o)
{
    return o.ActiveInHierarchy();
}

struct Placed
{
    Widget* widget;
    float alpha; // product of the parents' fades
};

// Parents go in before their children, so children draw on top. Testing ActiveSelf is enough
// because the walk only descends from shown widgets. A child that is not a widget ends its branch;
// widgets below it have no parent widget and so count as roots in DrawOrder, without the fades
// from above.
void AppendSubtree(Widget* widget, float parentAlpha, std::vector<Placed>& out)
{
    out.push_back({widget, parentAlpha});
    float alpha = parentAlpha * widget->alpha;
    for (GameObject* child : widget->Children())
        if (auto* w = dynamic_cast<Widget*>(child); w && w->ActiveSelf() && !w->IsDestroyed())
            AppendSubtree(w, alpha, out);
}

// Every shown widget, back to front.
std::vector<Placed> DrawOrder()
{
    std::vector<Widget*> roots;
    for (GameObject* o : Objects().All())
        if (auto* w = dynamic_cast<Widget*>(o); w && !w->ParentWidget() && Shown(*w))
            roots.push_back(w);
    // The stable sort keeps list order, which is creation order, among roots with equal
    // sortingOrder.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Widget* a, const Widget* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Placed> order;
    for (Widget* root : roots)
        AppendSubtree(root, 1, order);
    return order;
}

// The shown widgets the pointer can reach, back to front: none drawn before the top-most modal one.
std::vector<Placed> Reachable()
{
    std::vector<Placed> order = DrawOrder();
    auto modal = std::find_if(order.rbegin(), order.rend(), [](const Placed& p) { return p.widget->modal; });
    // base() points one past the modal widget, so std::prev steps back onto it and it stays. In A,
    // M, B with M modal, only A is erased. The modal widget's own parents go too, since they come
    // before it.
    if (modal != order.rend())
        order.erase(order.begin(), std::prev(modal.base()));
    return order;
}

// The button or slider that gets the pointer at a point: the top-most widget there, or its
// nearest parent that is one.
Widget* PointerTarget(const Ui& ui, Vec2 viewPos)
{
    // A button that is not interactable is returned as well, so it still blocks what lies under
    // it. If the top-most widget has no button or slider among its parents the result is null, and
    // nothing further down is tried.
    for (Widget* w = ui.WidgetAt(viewPos); w; w = w->ParentWidget())
        if (dynamic_cast<Button*>(w) || dynamic_cast<Slider*>(w))
            return w;
    return nullptr;
}

// The live object with that id (ids grow in creation order, as the list does).
template <class T> T* FindById(uint64_t id)
{
    if (id == 0)
        return nullptr;
    const auto& all = Objects().All();
    // The binary search depends on the list being sorted by id.
    auto it = std::lower_bound(all.begin(), all.end(), id,
                               [](const GameObject* o, uint64_t v) { return o->Id() < v; });
    if (it == all.end() || (*it)->Id() != id || (*it)->IsDestroyed())
        return nullptr;
    return dynamic_cast<T*>(*it);
}
} // namespace

Widget::Widget(std::string name_) : GameObject(std::move(name_)) {}

Rect Widget::ViewRect() const
{
    Vec2 c = ViewPoint(Position().xy());
    Vec3 s = LossyScale();
    // Absolute scale keeps the width and height positive for a mirrored widget.
    float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

bool Widget::Contains(Vec2 viewPos) const
{
    Rect rect = ViewRect();
    Vec2 d = viewPos - rect.Center();
    // Into the widget's own unturned frame (y up).
    float r = -Rotation() * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    // Turns the offset back by the widget's rotation, flipping y on the way. For a 100 x 20 widget
    // at 90 degrees, a point 40 pixels above the centre has d = (0, -40) and becomes local (40,
    // 0), which is inside.
    Vec2 local{d.x * c + d.y * s, d.x * s - d.y * c};
    return std::abs(local.x) <= rect.width / 2 && std::abs(local.y) <= rect.height / 2;
}

// Null for a widget without a parent and also for one whose parent is not a widget; both are
// treated as roots.
Widget* Widget::ParentWidget() const
{
    return dynamic_cast<Widget*>(Parent());
}

DrawItem Widget::Quad(const PictureRef& picture, Vec2 localCenter, Vec2 localSize, Color tint) const
{
    Vec3 s = LossyScale();
    DrawItem item;
    item.picture = picture.get();
    // The item shares ownership, so the widget may replace its cached picture, or the shape cache
    // may be cleared, before the list is drawn.
    item.keepAlive = picture;
    item.center = ViewPoint(LocalToWorld(localCenter));
    item.size = {localSize.x * std::abs(s.x), localSize.y * std::abs(s.y)};
    item.rotation = Rotation();
    item.tint = tint;
    return item;
}

namespace
{
// Every panel alive, so that finding the shown ones need not look at every object.
std::vector<Panel*>& LivePanels()
{
    static std::vector<Panel*> panels;
    return panels;
}
} // namespace

Panel::Panel(std::string name_) : Widget(std::move(name_))
{
    raycastTarget = true;
    LivePanels().push_back(this);
}

Panel::~Panel()
{
    // Must mirror the constructor, or ShownPanels would read a freed panel. Copying is deleted, so
    // no panel can exist without having registered itself.
    std::erase(LivePanels(), this);
}

void Panel::AppendDraw(DrawList& list, const WidgetPaint& paint) const
{
    AppendShape(*this, list, paint, picture, cornerRadius, shadow, Faded(color, paint.alpha * alpha));
}

Image::Image(std::string name_) : Widget(std::move(name_))
{
    raycastTarget = true;
}

void Image::SetNativeSize()
{
    if (picture)
        size = picture->Size();
}

void Image::AppendDraw(DrawList& list, const WidgetPaint& paint) const
{
    Color tint = Faded(color, paint.alpha * alpha);
    // fillAmount counts only when a fill method is set.
    float amount = fillMethod == FillMethod::None ? 1 : Clamp01(fillAmount);
    if (tint.a <= 0 || amount <= 0)
        return;
    PictureRef shown = picture ? picture : WhitePicture();
    if (fillMethod == FillMethod::Horizontal)
    {
        // Shifting the centre keeps the left edge in place: 200 wide at 0.25 gives a quad 50 wide
        // centred at -75, from -100 to -50. Setting u1 to the same amount crops the picture
        // instead of squeezing it.
        DrawItem item = Quad(shown, {(amount - 1) * size.x / 2, 0}, {size.x * amount, size.y}, tint);
        item.u1 = amount;
        list.items.push_back(std::move(item));
        return;
    }
    if (fillMethod == FillMethod::Vertical)
    {
        DrawItem item = Quad(shown, {0, (amount - 1) * size.y / 2}, {size.x, size.y * amount}, tint);
        // Keeps the lower part of the picture, matching a quad anchored at the bottom.
        item.v0 = 1 - amount;
        list.items.push_back(std::move(item));
        return;
    }
    if (fillMethod == FillMethod::Radial360 && amount < 1)
    {
        // A plain rectangle is masked at the size it is shown.
        int w = picture ? 0 : std::max(1, static_cast<int>(std::lround(size.x * paint.pixelScale)));
        int h = picture ? 0 : std::max(1, static_cast<int>(std::lround(size.y * paint.pixelScale)));
        // A given picture is masked at its own resolution, so its size stays out of the key; a
        // plain rectangle has source 0 and is told apart by its size in pixels.
        RadialKey key{picture ? picture->Id() : 0, w, h,
                      static_cast<int>(std::lround(amount * kRadialSteps))};
        if (!_radial || !(key == _radialKey))
        {
            Bitmap source = picture ? picture->bitmap() : Bitmap(w, h, 0xffffffff);
            // The mask uses the rounded step, not amount, so the picture always matches its key:
            // 0.3 becomes step 77, about 0.301.
            _radial = MakePicture(MaskRadial(source, static_cast<float>(key.step) / kRadialSteps));
            _radialKey = key;
        }
        shown = _radial;
    }
    list.items.push_back(Quad(shown, {}, size, tint));
}

Text::Text(std::string name_, std::string text_) : Widget(std::move(name_)), text(std::move(text_)) {}

void Text::AppendDraw(DrawList& list, const WidgetPaint& paint) const
{
    Color tint = Faded(color, paint.alpha * alpha);
    if (text.empty() || tint.a <= 0)
        return;
    // Rasterising is repeated only when the text, style or scale differs from the last drawing;
    // colour and fades are tint and need no new picture.
    if (!_rendered || text != _renderedText || !(style == _renderedStyle) ||
        paint.pixelScale != _renderedScale)
    {
        // Drawn at the size it is shown, so it stays crisp in a large window.
        TextStyle scaled = style;
        scaled.pixelSize = std::max(1, static_cast<int>(std::lround(style.pixelSize * paint.pixelScale)));
        scaled.outlineWidth = style.outlineWidth * paint.pixelScale;
        Bitmap bitmap = RenderText(text, scaled);
        _rendered = bitmap.Empty() ? nullptr : MakePicture(std::move(bitmap), paint.pixelScale);
        _renderedText = text;
        _renderedStyle = style;
        _renderedScale = paint.pixelScale;
    }
    if (!_rendered)
        return;
    Vec2 block = _rendered->Size();
    // Offsets the block's centre so that it touches the chosen edge: a block 80 wide in a 200 wide
    // widget aligned left sits at -60, covering -100 to -20.
    float x = style.align == TextAlign::Left    ? (block.x - size.x) / 2
              : style.align == TextAlign::Right ? (size.x - block.x) / 2
                                                : 0;
    list.items.push_back(Quad(_rendered, {x, 0}, block, tint));
}

Button::Button(std::string name_) : Widget(std::move(name_))
{
    raycastTarget = true;
}

Text& Button::SetLabel(std::string caption, TextStyle style)
{
    Text* label = Label();
    if (!label)
    {
        label = Instantiate<Text>("Label");
        label->SetParent(this);
    }
    // The size is copied at this moment; after resizing the button, call SetLabel again to bring
    // the caption along.
    label->size = size;
    label->text = std::move(caption);
    label->style = style;
    return *label;
}

Text* Button::Label() const
{
    return dynamic_cast<Text*>(FindChild("Label"));
}

void Button::AppendDraw(DrawList& list, const WidgetPaint& paint) const
{
    // The disabled look wins over the held one.
    Color look = !interactable ? disabledTint : _held ? pressedTint : Color::White();
    AppendShape(*this, list, paint, picture, cornerRadius, shadow, Faded(color * look, paint.alpha * alpha));
}

Slider::Slider(std::string name_) : Widget(std::move(name_))
{
    raycastTarget = true;
    size = {300, 24};
}

float Slider::Clamped(float value) const
{
    // The range may run backwards, with minValue above maxValue; std::clamp needs its bounds in
    // order.
    return std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::SetValue(float value)
{
    float before = _value;
    _value = Clamped(value);
    // Compared after clamping, so pushing past an end that is already reached tells the listeners
    // nothing. The new value is stored first, so a listener reading Value() sees it.
    if (_value != before)
        onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value)
{
    _value = Clamped(value);
}

float Slider::NormalizedValue() const
{
    // An empty range gives 0 rather than a division by zero. A backwards range works too: from 10
    // to 0, the value 2 gives (2 - 10) / (0 - 10) = 0.8.
    return maxValue == minValue ? 0 : Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::DragTo(Vec2 viewPos)
{
    Rect rect = ViewRect();
    if (rect.width <= 0)
        return;
    // Only x matters, measured on the unturned bounds. A bar starting at 100 and 300 wide, touched
    // at 175, gives 0.25, which is 2 on a range of 0 to 8. Beyond either end the value stays at
    // that end.
    SetValue(Lerp(minValue, maxValue, Clamp01((viewPos.x - rect.x) / rect.width)));
}

void Slider::AppendDraw(DrawList& list, const WidgetPaint& paint) const
{
    float fade = paint.alpha * alpha;
    if (color.a * fade <= 0)
        return;
    float n = NormalizedValue();
    PictureRef bar = RoundedRectPicture(size, size.y / 2, false, paint.pixelScale);
    list.items.push_back(Quad(bar, {}, size, Faded(color * backgroundColor, fade)));
    if (n > 0)
    {
        // The same bar cut at the value, so dragging makes no new pictures.
        DrawItem fill =
            Quad(bar, {(n - 1) * size.x / 2, 0}, {size.x * n, size.y}, Faded(color * fillColor, fade));
        fill.u1 = n;
        list.items.push_back(std::move(fill));
    }
    if (showHandle)
    {
        float d = size.y * 1.6f;
        PictureRef knob = RoundedRectPicture({d, d}, d / 2, true, paint.pixelScale);
        // The knob's picture includes its shadow margin, so the quad must be larger by the same
        // amount for the disc itself to measure d. At the ends the knob hangs over the bar by half
        // its width, and that part lies outside the area Contains accepts.
        Vec2 drawn{d + 2 * kShadowMargin, d + 2 * kShadowMargin};
        list.items.push_back(Quad(knob, {(n - 0.5f) * size.x, 0}, drawn, Faded(color * handleColor, fade)));
    }
}

// Press, hold and release are handled in that order within one call, so a press and release
// reported together still click.
void Ui::ProcessPointer(const Input& input)
{
    Vec2 pos = input.PointerPosition();
    if (input.GetPointerDown())
    {
        _pressedId = _draggedId = 0;
        Widget* target = PointerTarget(*this, pos);
        if (auto* button = dynamic_cast<Button*>(target); button && button->interactable)
            _pressedId = button->Id();
        if (auto* slider = dynamic_cast<Slider*>(target); slider && slider->interactable)
            _draggedId = slider->Id();
    }
    // Looked up anew each time because the object may have been freed since the press; then the
    // result is null and the press comes to nothing.
    auto* button = FindById<Button>(_pressedId);
    auto* slider = FindById<Slider>(_draggedId);
    if (input.GetPointer())
    {
        // Sliding off the button releases its look, and sliding back on restores it, for as long
        // as the pointer is down.
        if (button)
            button->_held = Shown(*button) && PointerTarget(*this, pos) == button;
        // No hit test here: once begun, a drag follows the pointer even off the bar.
        if (slider && Shown(*slider) && slider->interactable)
            slider->DragTo(pos);
    }
    if (input.GetPointerUp())
    {
        // Press state is cleared before the click goes out, and the button is not touched after
        // Invoke, since a listener may hide or free it.
        _pressedId = _draggedId = 0;
        if (button)
        {
            button->_held = false;
            if (Shown(*button) && button->interactable && PointerTarget(*this, pos) == button)
                button->onClick.Invoke();
        }
    }
}

bool Ui::IsOverUI(Vec2 viewPos) const
{
    if (ModalShown())
        return true;
    // Only whether some widget is hit matters here, so the draw order is not built.
    for (GameObject* o : Objects().All())
        if (auto* w = dynamic_cast<Widget*>(o); w && w->raycastTarget && Shown(*w) && w->Contains(viewPos))
            return true;
    return false;
}

bool Ui::ModalShown() const
{
    for (GameObject* o : Objects().All())
        if (Shown(*o))
            if (auto* w = dynamic_cast<Widget*>(o); w && w->modal)
                return true;
    return false;
}

Widget* Ui::WidgetAt(Vec2 viewPos) const
{
    std::vector<Placed> order = Reachable();
    // Walks from the front, so the first hit is the top-most. Beneath a modal widget this can
    // return null where IsOverUI still says true.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (it->widget->raycastTarget && it->widget->Contains(viewPos))
            return it->widget;
    return nullptr;
}

bool Ui::PressButton(std::string_view name)
{
    // With duplicate names the oldest button is clicked. Position is not checked, so a button
    // covered by a widget that is not modal can still be pressed this way.
    for (Button* button : ClickableButtons())
        if (button->name == name)
        {
            button->onClick.Invoke();
            return true;
        }
    return false;
}

std::vector<Button*> Ui::ClickableButtons() const
{
    std::vector<Button*> buttons;
    for (const Placed& p : Reachable())
        if (auto* b = dynamic_cast<Button*>(p.widget); b && b->interactable)
            buttons.push_back(b);
    std::sort(buttons.begin(), buttons.end(),
              [](const Button* a, const Button* b) { return a->Id() < b->Id(); });
    return buttons;
}

std::vector<Widget*> Ui::ShownPanels() const
{
    std::vector<Widget*> panels;
    for (Panel* p : LivePanels())
        if (p->Id() != 0 && Shown(*p)) // made by the object world, and shown
            panels.push_back(p);
    // Ids count up as the world takes objects in: creation order.
    std::sort(panels.begin(), panels.end(), [](Widget* a, Widget* b) { return a->Id() < b->Id(); });
    return panels;
}

void Ui::AppendDrawItems(DrawList& list) const
{
    // Rounded to quarters: 1.1 draws at 1 and 1.15 at 1.25. The cached shapes and texts depend on
    // this scale, so they are remade only when it moves to another quarter.
    float scale = std::clamp(std::round(pixelScale * 4) / 4, 0.5f, 4.0f); // steps, so resizing redraws little
    for (const Placed& p : DrawOrder())
        p.widget->AppendDraw(list, {scale, p.alpha});
}

Text* MakeText(const std::string& name, const std::string& text, GameObject* parent, Vec2 at, Vec2 size,
               const TextStyle& style)
{
    auto* widget = Instantiate<Text>(name, text);
    if (parent)
        widget->SetParent(parent);
    // Set after parenting, so `at` is what holds as the offset from the parent.
    widget->localPosition = {at.x, at.y, 0};
    widget->size = size;
    widget->style = style;
    return widget;
}

Image* MakeImage(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, PictureRef picture)
{
    auto* image = Instantiate<Image>(name);
    if (parent)
        image->SetParent(parent);
    image->localPosition = {at.x, at.y, 0};
    image->size = size;
    image->picture = std::move(picture);
    // Undoes the constructor's default, so an icon placed on a button does not take the pointer.
    image->raycastTarget = false;
    return image;
}

Button* MakeButton(const std::string& name, const std::string& caption, GameObject* parent, Vec2 at,
                   Vec2 size, Color color, const TextStyle& label)
{
    auto* button = Instantiate<Button>(name);
    if (parent)
        button->SetParent(parent);
    button->localPosition = {at.x, at.y, 0};
    button->size = size;
    button->color = color;
    // Comes after the size is set, because SetLabel copies the button's size to the caption.
    button->SetLabel(caption, label);
    return button;
}
