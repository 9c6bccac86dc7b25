/*
 * Plays a pointer over widgets built in each test and checks which one reacts, and collects draw
 * items to check how widgets are laid out, cut, faded and rendered. An engine on the headless
 * backend is made anew for every test, so no window is needed. Pointer passes one frame of input
 * to the Ui, and Click makes a press and a release out of two such frames. The drawing tests leave
 * the pointer out and read the list filled by AppendDrawItems. Points are given in view
 * coordinates with y going down, and AtView turns them into the local positions of root widgets.
 */
#include "platform/ui.h"

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Local position of a root widget whose centre is at that view point.
Vec3 AtView(Vec2 view)
{
    // Local positions count from the centre of the view with y going up. In a view of 540 by 960
    // the point (100, 100) becomes (-170, 380).
    return {view.x - kViewWidth / 2, kViewHeight / 2 - view.y};
}

class UiTest : public ::testing::Test
{
protected:
    // One frame of the pointer.
    void Pointer(bool pressed, Vec2 at)
    {
        // The same Input serves the whole test, so a second pressed frame in a row counts as
        // holding and not as a new press.
        _input.BeginFrame({pressed, at});
        ui.ProcessPointer(_input);
    }
    void Click(Vec2 at)
    {
        Pointer(true, at);
        Pointer(false, at);
    }

    // Makes a root button that adds to the caller's counter. The counter is held by address, so it
    // must live as long as the button can be clicked. A test that gives the button a parent sets
    // its local position again where the place matters.
    Button* MakeButton(const std::string& name, Vec2 viewCenter, int* clicks, Vec2 size = {100, 50})
    {
        auto* button = Instantiate<Button>(name);
        button->localPosition = AtView(viewCenter);
        button->size = size;
        button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }

    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    // Declared after the engine because members are built in that order, and GameUi() must be
    // called with the engine already up.
    Ui& ui = GameUi();

private:
    Input _input;
};

TEST_F(UiTest, ClickNeedsDownAndUpOverTheSameButton)
{
    int a = 0, b = 0;
    MakeButton("A", {100, 100}, &a);
    MakeButton("B", {300, 100}, &b);
    struct Case
    {
        const char* what;
        std::vector<Vec2> heldAt; // pointer positions while held, the first is the press
        Vec2 upAt;
        int clicksA, clicksB;
    };
    // A covers 50 to 150 across and 75 to 125 down, B the same height from 250 to 350, so (200,
    // 400) lies off both and (110, 105) is back on A. Leaving the button in between does not lose
    // the click, as only the press and the release decide.
    const Case cases[] = {
        {"down and up on A", {{100, 100}}, {100, 100}, 1, 0},
        {"down on A, up on B", {{100, 100}}, {300, 100}, 0, 0},
        {"down outside, up on A", {{200, 400}}, {100, 100}, 0, 0},
        {"down on A, away and back", {{100, 100}, {200, 400}, {110, 105}}, {110, 105}, 1, 0},
    };
    for (const Case& c : cases)
    {
        a = b = 0;
        // Each point is a frame of its own. The release that ended the case before makes the first
        // one a fresh press.
        for (Vec2 at : c.heldAt)
            Pointer(true, at);
        Pointer(false, c.upAt);
        EXPECT_EQ(a, c.clicksA) << c.what;
        EXPECT_EQ(b, c.clicksB) << c.what;
    }
}

TEST_F(UiTest, PressedLookOnlyWhileHeldOverTheButton)
{
    int clicks = 0;
    Button* button = MakeButton("A", {100, 100}, &clicks);
    Pointer(true, {100, 100});
    EXPECT_TRUE(button->IsHeld());
    Pointer(true, {400, 400});
    // The button loses its pressed look as soon as the pointer leaves it, although the pointer is
    // still down.
    EXPECT_FALSE(button->IsHeld());
    Pointer(true, {100, 100});
    Pointer(false, {100, 100});
    // The pointer is still over the button, so it is the release that ends the pressed look.
    EXPECT_FALSE(button->IsHeld());
}

TEST_F(UiTest, TopMostWidgetGetsThePointer)
{
    int under = 0, over = 0;
    MakeButton("Under", {200, 200}, &under);
    MakeButton("Over", {220, 200}, &over);
    // Both buttons cover this point. Their sorting orders are equal, so the one created later is
    // on top.
    Click({210, 200});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);

    // A root with a higher sorting order is on top whatever its creation order.
    auto* sheet = Instantiate<Panel>("Sheet");
    sheet->localPosition = AtView({210, 200});
    sheet->size = {400, 400};
    sheet->sortingOrder = 1;
    // Created after the sheet but sorted below it, so it must not get the click. It shares the
    // counter of the first button, and one check covers both.
    MakeButton("Late", {210, 200}, &under)->sortingOrder = 0;
    Click({210, 200});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(ui.WidgetAt({210, 200}), sheet);

    // A button on the sheet is above the sheet; its label and icon pass clicks to it.
    int onSheet = 0;
    Button* top = MakeButton("OnSheet", {0, 0}, &onSheet);
    // Once it is a child, its local position counts from the centre of the sheet, so zero puts it
    // under the click point.
    top->SetParent(sheet);
    top->localPosition = {};
    top->SetLabel("Go");
    auto* icon = Instantiate<Image>("Icon");
    icon->size = {20, 20};
    icon->SetParent(top);
    // The label and the icon lie over the middle of the button, right where this click lands.
    Click({210, 200});
    EXPECT_EQ(onSheet, 1);

    // A shown button that cannot be pressed still covers the one under it.
    top->interactable = false;
    Click({210, 200});
    EXPECT_EQ(onSheet, 1);
    // Only the very first click of the test reached either of them.
    EXPECT_EQ(over + under, 1);
}

TEST_F(UiTest, HiddenOrNotInteractableButtonsDoNotClick)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since none of the cases captures anything.
        void (*spoil)(Button& button, Panel& parent);
    };
    const Case cases[] = {
        {"hidden", [](Button& b, Panel&) { b.SetActive(false); }},
        {"parent hidden", [](Button&, Panel& p) { p.SetActive(false); }},
        {"not interactable", [](Button& b, Panel&) { b.interactable = false; }},
        {"destroyed", [](Button& b, Panel&) { Destroy(&b); }},
    };
    for (const Case& c : cases)
    {
        int clicks = 0;
        auto* parent = Instantiate<Panel>("Parent");
        // The parent takes no pointer itself, so the button is the only widget that could answer
        // the click.
        parent->raycastTarget = false;
        // The middle of the view is local zero, so the button is in the same place under a parent
        // that stands there.
        Button* button = MakeButton("Target", {270, 480}, &clicks);
        button->SetParent(parent);
        // Nothing is flushed before the click, so a destroyed button has to stop answering at once
        // and not only when it is freed.
        c.spoil(*button, *parent);
        Click({270, 480});
        // Pressing by name and the list of clickable buttons must agree with the pointer, or a
        // button could be pressed that no player can reach.
        EXPECT_FALSE(ui.PressButton("Target")) << c.what;
        EXPECT_EQ(clicks, 0) << c.what;
        EXPECT_TRUE(ui.ClickableButtons().empty()) << c.what;
        // The next case reuses the names, and these buttons hold the address of a counter that
        // ends with this pass.
        Objects().Clear();
    }
}

TEST_F(UiTest, HidingAButtonWhileHeldCancelsTheClick)
{
    int clicks = 0;
    Button* button = MakeButton("A", {100, 100}, &clicks);
    Pointer(true, {100, 100});
    button->SetActive(false);
    // The release comes while the button is hidden, and showing it again afterwards must not bring
    // the click back.
    Pointer(false, {100, 100});
    button->SetActive(true);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, PressButtonClicksTheShownButtonOfThatName)
{
    int hidden = 0, shown = 0;
    // The hidden button is made first, so a search that took the first match by name alone would
    // press the wrong one.
    MakeButton("Play", {100, 100}, &hidden)->SetActive(false);
    MakeButton("Play", {300, 100}, &shown);
    EXPECT_TRUE(ui.PressButton("Play"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(ui.PressButton("Nothing"));
}

TEST_F(UiTest, IsOverUiSeesShownWidgetsThatTakeThePointer)
{
    auto* panel = Instantiate<Panel>("Panel");
    panel->localPosition = AtView({270, 480});
    panel->size = {200, 100};
    auto* label = Instantiate<Text>("Caption", "hello");
    label->localPosition = AtView({100, 100});
    EXPECT_TRUE(ui.IsOverUI({270, 480}));
    // The panel covers 170 to 370 across and 430 to 530 down. This point is just inside its corner
    // and the next one just beyond its right edge.
    EXPECT_TRUE(ui.IsOverUI({369, 529}));
    EXPECT_FALSE(ui.IsOverUI({372, 480}));
    EXPECT_FALSE(ui.IsOverUI({100, 100})); // text does not take the pointer
    panel->localRotation = 90;             // now 100 wide and 200 tall
    // Turned, it covers 220 to 320 across and 380 to 580 down, so hits must be tested against the
    // rotated shape.
    EXPECT_FALSE(ui.IsOverUI({350, 480}));
    EXPECT_TRUE(ui.IsOverUI({270, 570}));
    panel->SetActive(false);
    EXPECT_FALSE(ui.IsOverUI({270, 480}));
}

// A shown modal panel keeps the pointer from every widget beneath it, even beside the panel, and
// from the world (IsOverUI everywhere); its own buttons and what is drawn over it still work.
TEST_F(UiTest, AShownModalPanelLeavesThePointerOnlyToItselfAndWhatLiesOverIt)
{
    int beside = 0, own = 0, over = 0;
    MakeButton("Beside", {60, 60}, &beside);
    auto* panel = Instantiate<Panel>("Modal");
    panel->localPosition = AtView({270, 480});
    panel->size = {300, 300};
    panel->sortingOrder = 5;
    panel->modal = true;
    Button* mine = MakeButton("Mine", {0, 0}, &own);
    mine->SetParent(panel);
    // Moves it to the panel's centre, view (270, 480), where the second click lands.
    mine->localPosition = {};
    // Sorted above the panel's 5, so it stays within reach although it is no part of the panel.
    MakeButton("Over", {480, 900}, &over)->sortingOrder = 6;

    Click({60, 60});
    Click({270, 480});
    Click({480, 900});
    EXPECT_EQ(beside, 0);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(over, 1);
    // The modal panel blocks presses by name as well as those by pointer.
    EXPECT_FALSE(ui.PressButton("Beside"));
    EXPECT_EQ(beside, 0);
    std::vector<std::string> clickable;
    for (Button* b : ui.ClickableButtons())
        clickable.push_back(b->name);
    EXPECT_EQ(clickable, (std::vector<std::string>{"Mine", "Over"}));
    EXPECT_TRUE(ui.ModalShown());
    EXPECT_TRUE(ui.IsOverUI({10, 950})) << "nothing beneath a modal panel gets a touch";
    // IsOverUI says yes everywhere while a modal panel is shown, but no widget is named for a
    // point beside it, so the two answers differ here on purpose.
    EXPECT_EQ(ui.WidgetAt({60, 60}), nullptr);

    // Hiding the panel is enough to give the pointer back to what lies beneath.
    panel->SetActive(false);
    Click({60, 60});
    EXPECT_EQ(beside, 1);
    EXPECT_FALSE(ui.ModalShown());
    EXPECT_FALSE(ui.IsOverUI({10, 950}));
}

TEST_F(UiTest, ScalingAPanelScalesItsChildren)
{
    auto* panel = Instantiate<Panel>("Panel");
    panel->localPosition = AtView({270, 480});
    panel->size = {400, 400};
    int clicks = 0;
    Button* child = MakeButton("Child", {0, 0}, &clicks, {80, 40});
    child->SetParent(panel);
    // 100 right and 100 up from the panel's centre, which is view (370, 380).
    child->localPosition = {100, 100};
    Rect full = child->ViewRect();
    EXPECT_FLOAT_EQ(full.Center().x, 370);
    EXPECT_FLOAT_EQ(full.Center().y, 380);
    EXPECT_FLOAT_EQ(full.width, 80);

    // The parent's scale shrinks the offset as well as the size: 50 instead of 100 gives a centre
    // of (320, 430), and 80 by 40 becomes 40 by 20.
    panel->localScale = {0.5f, 0.5f, 1};
    Rect half = child->ViewRect();
    EXPECT_FLOAT_EQ(half.Center().x, 320);
    EXPECT_FLOAT_EQ(half.Center().y, 430);
    EXPECT_FLOAT_EQ(half.width, 40);
    EXPECT_FLOAT_EQ(half.height, 20);
    // Where the child was before. Hit testing must follow the scaled rectangle, not the old one.
    Click({370, 380});
    EXPECT_EQ(clicks, 0);
    Click({320, 430});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ShownPanelsAndClickableButtonsInCreationOrder)
{
    int clicks = 0;
    auto* shop = Instantiate<Panel>("Shop");
    auto* hidden = Instantiate<Panel>("Hidden");
    hidden->SetActive(false);
    auto* pause = Instantiate<Panel>("Pause");
    Button* buy = MakeButton("Buy", {100, 100}, &clicks);
    buy->SetParent(shop);
    // Shown but not interactable, so it is left out of the list. The button after it is left out
    // because its panel is hidden.
    MakeButton("Locked", {100, 200}, &clicks)->interactable = false;
    MakeButton("Hidden", {100, 300}, &clicks)->SetParent(hidden);
    Button* resume = MakeButton("Resume", {100, 400}, &clicks);
    resume->SetParent(pause);
    Instantiate<Image>("NotAPanel");

    // The image is no panel and the hidden panel does not count. Both lists keep the order of
    // creation.
    EXPECT_EQ(ui.ShownPanels(), (std::vector<Widget*>{shop, pause}));
    EXPECT_EQ(ui.ClickableButtons(), (std::vector<Button*>{buy, resume}));
}

TEST_F(UiTest, ClickHandlersCanBeReplaced)
{
    int clicks = 0;
    Button* button = MakeButton("A", {100, 100}, &clicks);
    std::vector<std::string> heard;
    // Drops the counting listener from MakeButton too, which is why clicks is still zero at the
    // end.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { heard.push_back("first"); });
    button->onClick.AddListener([&] { heard.push_back("second"); });
    Click({100, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

    // A handler that puts another in its place: the new one answers the next click.
    heard.clear();
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(
        [&]
        {
            heard.push_back("once");
            // The list changes while it is being called. The new listener must wait for the next
            // press: run within the first one, it would make the record "once", "after", "after".
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([&] { heard.push_back("after"); });
        });
    EXPECT_TRUE(ui.PressButton("A"));
    EXPECT_TRUE(ui.PressButton("A"));
    EXPECT_EQ(heard, (std::vector<std::string>{"once", "after"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, SliderFollowsTheDragWhileInteractable)
{
    auto* slider = Instantiate<Slider>("Volume");
    slider->localPosition = AtView({270, 480});
    slider->size = {200, 20};
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // The bar runs from 170 to 370, so 220 is a quarter of the way along and gives 2.5 on a scale
    // of 0 to 10.
    Pointer(true, {220, 480});
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    Pointer(true, {500, 300}); // off the bar, still dragging
    // A drag that began on the bar goes on outside it, with the value held at the maximum.
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    Pointer(false, {500, 300});
    Pointer(true, {500, 480}); // a press beside it does nothing
    Pointer(false, {500, 480});
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 10}));

    slider->interactable = false;
    // The middle of the bar would set 5 if the slider still took the pointer.
    Pointer(true, {270, 480});
    Pointer(false, {270, 480});
    EXPECT_FLOAT_EQ(slider->Value(), 10);

    // Held at the minimum. The value changes from 10 to 0, so the listener hears it.
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    // The value is already 0, so nothing is sent.
    slider->SetValue(0);
    slider->SetValueWithoutNotify(4);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.4f);
    // The two values from the drag and the 0. Neither the repeated 0 nor the silent 4 is among
    // them.
    EXPECT_EQ(heard.size(), 3u);
}

// Plain images tell their draw items apart by colour.
Image* Swatch(const std::string& name, float red, Widget* parent = nullptr)
{
    auto* image = Instantiate<Image>(name);
    image->color = {red, 0, 0, 1};
    // Without a parent the image stays a root, and its sorting order then places it among the
    // other roots.
    if (parent)
        image->SetParent(parent);
    return image;
}

TEST_F(UiTest, DrawOrderIsRootsBySortingOrderThenChildrenAfterParents)
{
    Image* back = Swatch("Back", 0.1f);
    Image* front = Swatch("Front", 0.2f);
    front->sortingOrder = 5;
    Swatch("BackChild", 0.3f, back);
    Image* second = Swatch("BackChild2", 0.4f, back);
    Swatch("Grandchild", 0.5f, second);
    Swatch("Hidden", 0.6f, back)->SetActive(false);
    Swatch("Middle", 0.7f);

    DrawList list;
    ui.AppendDrawItems(list);
    std::vector<float> order;
    for (const DrawItem& item : list.items)
        order.push_back(item.tint.r);
    // Back comes with its whole subtree before Middle, which has the same order but was made
    // later. Front is last because of its order of 5, although it was created second. The hidden
    // child gives no item.
    EXPECT_EQ(order, (std::vector<float>{0.1f, 0.3f, 0.4f, 0.5f, 0.7f, 0.2f}));
}

TEST_F(UiTest, FadingAParentFadesItsChildren)
{
    Image* parent = Swatch("Parent", 1);
    Image* child = Swatch("Child", 1, parent);
    // The alpha in a widget's colour is its own, while the alpha member also applies to its
    // children. The child therefore ends at 0.5 * 0.5, or 0.25, and the parent at 1 * 0.5.
    child->color.a = 0.5f;
    parent->alpha = 0.5f;
    DrawList list;
    ui.AppendDrawItems(list);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_FLOAT_EQ(list.items[0].tint.a, 0.5f);
    EXPECT_FLOAT_EQ(list.items[1].tint.a, 0.25f);
}

TEST_F(UiTest, LinearFillsCutThePicture)
{
    auto* bar = Instantiate<Image>("Bar");
    bar->localPosition = AtView({270, 480});
    bar->size = {200, 100};
    bar->fillAmount = 0.25f;
    struct Case
    {
        FillMethod method;
        Vec2 center, size;
        // The right edge and the top edge of the part of the picture that is shown, as fractions
        // of the whole.
        float u1, v0;
    };
    // A quarter fill keeps the left or the bottom part. Across, 170 to 370 becomes 170 to 220 with
    // its centre at 195. Down, 430 to 530 becomes 505 to 530 with its centre at 517.5, and the
    // picture starts at 0.75. Cutting the picture along with the rectangle keeps it from being
    // squeezed. Without a method the amount is ignored.
    const Case cases[] = {
        {FillMethod::None, {270, 480}, {200, 100}, 1, 0},
        {FillMethod::Horizontal, {195, 480}, {50, 100}, 0.25f, 0},
        {FillMethod::Vertical, {270, 517.5f}, {200, 25}, 1, 0.75f},
    };
    for (const Case& c : cases)
    {
        bar->fillMethod = c.method;
        DrawList list;
        ui.AppendDrawItems(list);
        ASSERT_EQ(list.items.size(), 1u);
        const DrawItem& item = list.items[0];
        EXPECT_EQ(item.center, c.center) << static_cast<int>(c.method);
        EXPECT_EQ(item.size, c.size) << static_cast<int>(c.method);
        EXPECT_FLOAT_EQ(item.u1, c.u1);
        EXPECT_FLOAT_EQ(item.v0, c.v0);
    }
    // An empty bar gives no draw item at all, rather than one of zero size.
    bar->fillAmount = 0;
    DrawList empty;
    ui.AppendDrawItems(empty);
    EXPECT_TRUE(empty.items.empty());
}

TEST_F(UiTest, RadialFillKeepsTheSweptPartAndIsCached)
{
    auto* gauge = Instantiate<Image>("Gauge");
    // Opaque all over, so any zero alpha found below comes from the mask.
    gauge->picture = MakePicture(Bitmap(40, 40, 0xff0000ff), 1);
    gauge->fillMethod = FillMethod::Radial360;
    gauge->fillAmount = 0.3f; // from twelve to a little past three o'clock
    // Returns the picture that the draw item holds, so comparing two results tells whether a new
    // one was made.
    auto draw = [&]
    {
        DrawList list;
        ui.AppendDrawItems(list);
        return list.items.at(0).keepAlive;
    };
    PictureRef masked = draw();
    // Alpha sits in the top byte of a pixel.
    auto alphaAt = [&](int x, int y) { return masked->bitmap().Get(x, y) >> 24; };
    // The sweep goes clockwise from twelve and 0.3 of a turn is 108 degrees. The points at the
    // right lie within it, the second at about 95 degrees. The bottom right one is at about 146
    // and is cut away.
    EXPECT_EQ(alphaAt(30, 10), 255u); // top right
    EXPECT_EQ(alphaAt(38, 21), 255u); // just below three o'clock
    EXPECT_EQ(alphaAt(30, 35), 0u);   // bottom right
    EXPECT_EQ(alphaAt(10, 30), 0u);   // bottom left
    EXPECT_EQ(alphaAt(10, 10), 0u);   // top left
    // Nothing has changed, so the masked picture is used again. A new amount has to replace it.
    EXPECT_EQ(draw(), masked);
    gauge->fillAmount = 0.6f;
    EXPECT_NE(draw(), masked);
    gauge->fillAmount = 1;
    // A full circle needs no mask, so the original picture itself is drawn.
    EXPECT_EQ(draw(), gauge->picture);
}

TEST_F(UiTest, TextIsRenderedOnceUntilItChanges)
{
    auto* text = Instantiate<Text>("Score", "120");
    text->size = {300, 60};
    // Gives null if the text produced no item, which the assertion below turns into a clear
    // failure.
    auto draw = [&]
    {
        DrawList list;
        ui.AppendDrawItems(list);
        return list.items.empty() ? nullptr : list.items[0].keepAlive;
    };
    PictureRef first = draw();
    ASSERT_TRUE(first);
    EXPECT_EQ(draw(), first);
    text->text = "121";
    PictureRef changed = draw();
    EXPECT_NE(changed, first);
    // The text stays the same here, so the style must be part of what decides on a new rendering.
    text->style.pixelSize = 40;
    EXPECT_NE(draw(), changed);

    // Twice as fine in a window twice as big, drawn at the same size in the view.
    Vec2 shown = first->Size();
    text->text = "120";
    text->style = {};
    ui.pixelScale = 2;
    // The first text in the default style again, leaving the pixel scale as the difference from
    // the first picture. The tolerances below allow for glyph sizes rounded to whole pixels.
    PictureRef fine = draw();
    EXPECT_NEAR(fine->bitmap().Width(), 2 * first->bitmap().Width(), 4);
    EXPECT_NEAR(fine->Size().x, shown.x, 2);
}

TEST_F(UiTest, TextAlignmentPlacesTheLineInItsRect)
{
    auto* text = Instantiate<Text>("Line", "Hi");
    text->size = {400, 50};
    struct Case
    {
        TextAlign align;
        float anchor; // 0 left, 1 right
    };
    // The expected centre keeps the matching edge of the line on that edge of the rect: 70 plus
    // half the line's width at the left, 270 in the middle, 470 minus half the width at the right.
    for (Case c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, 0.5f}, Case{TextAlign::Right, 1}})
    {
        text->style.align = c.align;
        DrawList list;
        ui.AppendDrawItems(list);
        ASSERT_EQ(list.items.size(), 1u);
        const DrawItem& item = list.items[0];
        // The rect spans 70..470 in the view.
        EXPECT_FLOAT_EQ(item.center.x, 70 + c.anchor * 400 + (0.5f - c.anchor) * item.size.x) << c.anchor;
        EXPECT_FLOAT_EQ(item.center.y, 480);
    }
}

TEST_F(UiTest, ButtonLabelIsOneChildSizedToTheButton)
{
    int clicks = 0;
    Button* button = MakeButton("Ok", {100, 100}, &clicks, {160, 60});
    Text& label = button->SetLabel("OK");
    EXPECT_EQ(button->Label(), &label);
    EXPECT_EQ(label.Parent(), button);
    EXPECT_EQ(label.size, button->size);
    // Setting the label again changes the text of the existing child, so the reference taken above
    // stays good and no second label is added.
    button->SetLabel("Fine");
    EXPECT_EQ(button->Children().size(), 1u);
    EXPECT_EQ(label.text, "Fine");
}
} // namespace
