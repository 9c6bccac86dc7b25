#pragma once
// Interface widgets: GameObjects drawn in view space over the world. A widget's centre is the view
// centre plus its world position (reference pixels, y up), so a parent moves, scales and turns its
// children like any object. The interface finds its widgets among the live objects.

#include "platform/object.h"
#include "platform/render.h"
#include "platform/signal.h"
#include "platform/text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Input;

// View pixels, origin top-left, y down.
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 Center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

using UiEvent = Signal<>;
using UiValueEvent = Signal<float>;

// How a widget is drawn this frame.
struct WidgetPaint
{
    float pixelScale = 1; // output pixels per reference pixel: pictures made by code are made this fine
    float alpha = 1;      // the fade of the widget's parents
};

class Widget : public GameObject
{
public:
    explicit Widget(std::string name = "Widget");

    Vec2 size{100, 100}; // reference pixels, before the transform's scale
    Color color = Color::White();
    float alpha = 1;            // fades the widget together with its children
    bool raycastTarget = false; // takes the pointer, and so hides what lies under it
    // Shown, it keeps the pointer from everything drawn beneath it, the world included: only the
    // widget, its children and what is drawn over it still take the pointer.
    bool modal = false;
    int sortingOrder = 0; // root widgets only: higher draws on top

    // Unturned bounds after scale.
    Rect ViewRect() const;
    // Whether a view point lies on the widget, turned with it.
    bool Contains(Vec2 viewPos) const;
    Widget* ParentWidget() const;

    virtual void AppendDraw(DrawList& /*list*/, const WidgetPaint& /*paint*/) const {}
    // A quad placed in this widget's frame: centre and size in reference pixels, y up, relative
    // to the widget's centre, before its scale.
    DrawItem Quad(const PictureRef& picture, Vec2 localCenter, Vec2 localSize, Color tint) const;
};

// A background: a rounded rectangle with a soft shadow drawn by code, or a given picture.
class Panel : public Widget
{
public:
    explicit Panel(std::string name = "Panel");
    ~Panel() override;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    PictureRef picture; // stretched over the panel when set
    float cornerRadius = 18;
    bool shadow = true;

    void AppendDraw(DrawList& list, const WidgetPaint& paint) const override;
};

enum class FillMethod
{
    None,
    Horizontal, // from the left
    Vertical,   // from the bottom
    Radial360   // clockwise from the top
};

class Image : public Widget
{
public:
    explicit Image(std::string name = "Image");

    PictureRef picture; // none: a plain rectangle of the colour
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;

    // The picture's own size (its pixels per unit count reference pixels).
    void SetNativeSize();
    void AppendDraw(DrawList& list, const WidgetPaint& paint) const override;

private:
    struct RadialKey
    {
        uint64_t source = 0;
        int width = 0, height = 0, step = -1;
        bool operator==(const RadialKey&) const = default;
    };
    mutable RadialKey _radialKey;
    mutable PictureRef _radial; // the picture masked to the fill
};

class Text : public Widget
{
public:
    explicit Text(std::string name = "Text", std::string text = {});

    std::string text;
    TextStyle style; // align also places the text in the rect; vertically it is centred

    void AppendDraw(DrawList& list, const WidgetPaint& paint) const override;

private:
    mutable PictureRef _rendered;
    mutable std::string _renderedText;
    mutable TextStyle _renderedStyle;
    mutable float _renderedScale = 0;
};

class Button : public Widget
{
public:
    explicit Button(std::string name = "Button");

    PictureRef picture; // none: a rounded rectangle with a shadow
    float cornerRadius = 14;
    bool shadow = true;
    bool interactable = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.55f, 0.55f, 0.55f, 1};
    UiEvent onClick;

    // The caption: a Text child named "Label", made on first use and sized to the button.
    Text& SetLabel(std::string caption, TextStyle style = {});
    Text* Label() const;
    // Pressed and the pointer still on it.
    bool IsHeld() const { return _held; }

    void AppendDraw(DrawList& list, const WidgetPaint& paint) const override;

private:
    friend class Ui;
    bool _held = false;
};

// A horizontal bar from minValue (left) to maxValue; dragging sets it while interactable.
class Slider : public Widget
{
public:
    explicit Slider(std::string name = "Slider");

    float minValue = 0, maxValue = 1;
    bool interactable = true;
    bool showHandle = true;
    Color backgroundColor = Color::Hex(0x223345);
    Color fillColor = Color::Hex(0x5cc26f);
    Color handleColor = Color::White();
    UiValueEvent onValueChanged;

    float Value() const { return _value; }
    // Clamped to the range; the listeners hear of a change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;

    void AppendDraw(DrawList& list, const WidgetPaint& paint) const override;

private:
    friend class Ui;
    void DragTo(Vec2 viewPos);
    float Clamped(float value) const;

    float _value = 0;
};

class Ui
{
public:
    float pixelScale = 1; // output pixels per reference pixel, so text stays crisp in a big window

    // Step 4, first: clicks and drags. A button clicks when the pointer goes down and comes up
    // on it; the top-most widget under the pointer gets the pointer.
    void ProcessPointer(const Input& input);
    // Any shown widget that takes the pointer lies there, or a modal widget is shown: the world
    // beneath the interface gets no touch there.
    bool IsOverUI(Vec2 viewPos) const;
    bool ModalShown() const;
    // The top-most shown widget that takes the pointer there and is not beneath a modal one, or null.
    Widget* WidgetAt(Vec2 viewPos) const;
    // Clicks the clickable button of that name; false when there is none.
    bool PressButton(std::string_view name);
    // Shown, interactable and not beneath a modal widget, in creation order.
    std::vector<Button*> ClickableButtons() const;
    // Shown panels, in creation order.
    std::vector<Widget*> ShownPanels() const;
    // Root widgets by sorting order then creation order; children after their parent.
    void AppendDrawItems(DrawList& list) const;

private:
    uint64_t _pressedId = 0; // the button the pointer went down on
    uint64_t _draggedId = 0; // the slider being dragged
};

Ui& GameUi();

// Widgets as screens build them: named, under a parent widget (null: a root widget), centred at
// `at` in reference pixels from the parent's centre.
Text* MakeText(const std::string& name, const std::string& text, GameObject* parent, Vec2 at, Vec2 size,
               const TextStyle& style);
Button* MakeButton(const std::string& name, const std::string& caption, GameObject* parent, Vec2 at,
                   Vec2 size, Color color, const TextStyle& label = {});
// A picture that leaves the pointer to what lies under it.
Image* MakeImage(const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                 PictureRef picture = nullptr);
