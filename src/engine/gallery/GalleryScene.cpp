/*
 * Builds one scene that shows labels, widgets, actions, a mask and particles side by side.
 * createGalleryScene() registers the drawn frames first, then calls one helper per band with the
 * height to place it at; the helpers add to the scene and pass nothing to each other. Since y
 * points up, a helper moves down the screen by subtracting from that height. Listeners hold raw
 * pointers to sibling nodes, so those nodes must stay in the scene as long as the widgets that
 * drive them.
 */
#include "engine/gallery/GalleryScene.h"

#include "engine/action/Action.h"
#include "engine/gallery/GalleryArt.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/TextField.h"

namespace hl {
namespace {

constexpr const char* kTitle = "心动来信 · 控件展示";
constexpr const char* kParagraph =
    "今天下班路上下起了小雨，我在便利店门口等你的消息。你说：“别着急，慢慢来。”"
    "（其实我已经等了很久了……）";
constexpr Color4B kBody{43, 43, 43, 255};
constexpr Color4B kMuted{0x9A, 0x9A, 0x9A, 255};
constexpr Color4B kWhiteText{255, 255, 255, 255};
constexpr Color3B kRose{0xFF, 0x6F, 0x91};

// Creates a named label. With the default anchor pos is the centre; {0, 1} makes it the top left
// corner and {0, 0.5f} the middle of the left edge, so texts of different lengths start at the
// same x.
std::shared_ptr<Label> label(const std::string& text, float size, Color4B color, Vec2 pos,
                             const std::string& name, Vec2 anchor = {0.5f, 0.5f}) {
    auto l = Label::create(text, size);
    l->setTextColor(color);
    l->setAnchorPoint(anchor);
    l->setPosition(pos);
    l->setName(name);
    return l;
}

void addHeader(Scene& scene, float top) {
    auto bar = LayerColor::create({0xFF, 0x6F, 0x91, 255}, 640, 88);
    bar->setPosition(0, top - 88);
    bar->setName("header");
    scene.addChild(bar);
    bar->addChild(label(kTitle, 30, kWhiteText, {320, 44}, "title"));
}

// Label styles and a nine-slice bubble with wrapped Chinese text; the figure beside it.
void addTextAndFigure(Scene& scene, float top) {
    const float sizes[] = {18, 24, 32};
    float y = top;
    for (float s : sizes) {
        std::string n = std::to_string(static_cast<int>(s));
        scene.addChild(
            label("字号 " + n + " 你好，世界！Hello 123", s, kBody, {24, y}, "sample" + n, {0, 1}));
        // Each line steps down by 1.5 times its size: 27 + 36 + 48, or 111 units for the three.
        y -= s * 1.5f;
    }
    auto bubble = NineSlice::create("#gallery_bubble.png", Rect(20, 20, 20, 20));
    bubble->setAnchorPoint({0, 1});
    bubble->setPosition(24, y - 6);
    bubble->setName("bubble");
    auto para = Label::create(kParagraph, 24, {360, 0});
    para->setTextColor(kBody);
    para->setAnchorPoint({0, 1});
    para->setName("paragraph");
    // The paragraph must exist first, because its wrapped height sizes the bubble: 12 units are
    // added above and below, and 15 on each side of its 360 width. With the top edge pinned by the
    // anchor, a longer text grows the bubble downward.
    bubble->setContentSize({390, para->getContentSize().height + 24});
    para->setPosition(15, bubble->getContentSize().height - 12);
    bubble->addChild(para);
    scene.addChild(bubble);

    // The game's own first character when its art is generated; a figure drawn in code
    // otherwise, so the gallery also runs on an engine-only tree.
    auto figure = SkeletonAnimation::createWithJsonFile(
        "PlayAnimation/girl/1/skeleton.json", "PlayAnimation/girl/1/skeleton.atlas", 0.27f);
    // All three checks must pass, because the code below starts Standby on whichever figure is
    // chosen.
    const bool realFigure = figure && figure->isLoaded() && figure->hasAnimation("Standby");
    if (!realFigure) figure = SkeletonAnimation::createWithAsset(galleryFigure(), 0.8f);
    figure->setName("figure");
    figure->setPosition(525, y - (realFigure ? 228 : 150));
    figure->setAnimation("Standby", true);
    const std::string second = realFigure ? "Shy" : "Wave";
    // A blend is set per direction, so going to the second animation and coming back each need a
    // call.
    figure->setMix("Standby", second, 0.2f);
    figure->setMix(second, "Standby", 0.2f);
    scene.addChild(figure);
}

// Buttons in their looks, a counter the first one drives, and a toast frame.
void addButtons(Scene& scene, float y) {
    auto tapped = label("点按次数 0", 22, kMuted, {24, y - 56}, "tapCount", {0, 0.5f});
    scene.addChild(tapped);
    auto send = Button::create("#gallery_btn.png", "#gallery_btn_pressed.png");
    send->setTitleText("发送");
    send->setTitleFontSize(28);
    send->setPosition(130, y);
    send->setName("buttonNormal");
    // The listener outlives this function, so the count is shared and kept alive by the lambda.
    // The label is captured as a plain pointer instead, and the scene keeps it alive.
    auto count = std::make_shared<int>(0);
    send->addClickEventListener([count, t = tapped.get()](Widget*) {
        t->setString("点按次数 " + std::to_string(++*count));
    });
    scene.addChild(send);

    auto zoom = Button::create("#gallery_btn.png");
    zoom->setTitleText("按下放大");
    zoom->setPosition(340, y);
    zoom->setName("buttonZoom");
    scene.addChild(zoom);

    auto off = Button::create("#gallery_btn.png", "", "#gallery_btn_disabled.png");
    off->setTitleText("不可用");
    off->setEnabled(false);
    off->setScale(0.8f);
    off->setPosition(540, y);
    off->setName("buttonDisabled");
    scene.addChild(off);

    // ensureGalleryFrames() registers neither this frame nor the "#placeholder_avatar.png" used in
    // addMotion, so both have to be provided elsewhere.
    auto toast = NineSlice::create("#i_frame2.png");
    toast->setContentSize({260, 56});
    toast->setPosition(470, y - 72);
    toast->setName("frameSample");
    toast->addChild(label("钻石不够", 24, kWhiteText, {130, 28}, "text"));
    scene.addChild(toast);
}

// Two loading bars (one each way), a text field and a horizontal list of tags.
void addBarsAndField(Scene& scene, float y) {
    const char* names[] = {"barLeft", "barRight"};
    const float percents[] = {65, 30};
    for (int i = 0; i < 2; ++i) {
        auto track = ImageView::create("#gallery_bar_bg.png");
        track->setContentSize({280, 24});
        track->setPosition(164 + 300 * i, y);
        scene.addChild(track);
        // The bar lies over its track at the same centre and size. Centres at 164 and 464 with a
        // width of 280 give spans of 24 to 304 and 324 to 604.
        auto bar = LoadingBar::create("#gallery_bar.png", percents[i]);
        bar->setContentSize({280, 24});
        bar->setAnchorPoint({0.5f, 0.5f});
        bar->setPosition(164 + 300 * i, y);
        bar->setName(names[i]);
        if (i == 1) bar->setDirection(LoadingBar::Direction::RightToLeft);
        scene.addChild(bar);
    }
    auto field = TextField::create("输入你的昵称…", 26, {592, 60});
    field->setBackgroundImage("#gallery_field.png", true, Rect(20, 20, 20, 20));
    field->setMaxLength(12);
    field->setAnchorPoint({0, 0.5f});
    field->setPosition(24, y - 66);
    field->setName("nameField");
    scene.addChild(field);

    auto tags = ListView::create({592, 50}, ScrollView::Direction::Horizontal);
    tags->setPosition(24, y - 150);
    tags->setItemsMargin(12);
    tags->setName("tagList");
    // Nine chips of 110 with eight gaps of 12 take 1086 units in a list 592 wide, so there is
    // something to scroll.
    const char* words[] = {"咖啡", "电影", "旅行", "摄影", "猫咪", "音乐", "跑步", "美食", "读书"};
    for (const char* w : words) {
        auto chip = ImageView::create("#gallery_page.png");
        chip->setScale9Enabled(true);
        chip->setContentSize({110, 50});
        chip->addChild(label(w, 22, {0xE0, 0x52, 0x7A, 255}, {55, 25}, "tag"));
        tags->pushBackCustomItem(chip);
    }
    scene.addChild(tags);
}

// A vertical list of rows with a spacer, and a page view with its page marks.
void addListAndPages(Scene& scene, float top, float height) {
    auto list = ListView::create({300, height});
    list->setPosition(24, top - height);
    list->setItemsMargin(10);
    list->setName("chatList");
    // Twelve rows of 70, the spacer of 20 and twelve gaps of 10 make 980 units, well over the 230
    // that the scene passes as height.
    for (int i = 1; i <= 12; ++i) {
        auto row = ImageView::create("#gallery_row.png");
        row->setScale9Enabled(true);
        row->setCapInsets(Rect(20, 20, 20, 20));
        row->setContentSize({300, 70});
        row->addChild(label("会话 " + std::to_string(i), 24, kBody, {18, 46}, "name", {0, 0.5f}));
        row->addChild(label(i % 2 ? "在吗？想你了" : "晚安，明天见", 18, kMuted, {18, 20},
                            "preview", {0, 0.5f}));
        list->pushBackCustomItem(row);
    }
    // A bare Node serves as a list item too, here as 20 units of empty space at the end.
    auto spacer = Node::create();
    spacer->setContentSize({300, 20});
    spacer->setName("spacer");
    list->pushBackCustomItem(spacer);
    scene.addChild(list);

    auto pages = PageView::create({280, height});
    pages->setPosition(336, top - height);
    pages->setName("pages");
    const char* titles[] = {"第一页", "第二页", "第三页"};
    for (const char* t : titles) {
        auto page = ImageView::create("#gallery_page.png");
        page->setScale9Enabled(true);
        page->setAnchorPoint({0, 0});
        page->setContentSize({280, height});
        page->addChild(label(t, 30, {0xE0, 0x52, 0x7A, 255}, {140, height / 2}, "pageTitle"));
        pages->addPage(page);
    }
    scene.addChild(pages);
    auto marks = Node::create();
    marks->setName("pageMarks");
    // 476 is the middle of the page view, 336 + 280 / 2. The marks are its sibling, not its child,
    // so they stay put while pages move.
    marks->setPosition(476, top - height + 20);
    scene.addChild(marks);
    // Repaints each dot from the current index, so it need not remember which page was shown
    // before.
    auto paint = [m = marks.get()](PageView* v) {
        for (std::size_t i = 0; i < m->getChildrenCount(); ++i) {
            auto* dot = m->getChildren()[i].get();
            dot->setColor(i == v->getCurrentPageIndex() ? kRose : Color3B{0xC8, 0xC8, 0xCC});
        }
    };
    for (int i = 0; i < 3; ++i) {
        auto dot = LayerColor::create({255, 255, 255, 255}, 12, 12);
        // Offsets of -34, -6 and 22 with dots 12 wide span -34 to 34, centred on the marks node.
        dot->setPosition(-34 + 28 * i, 0);
        marks->addChild(dot);
    }
    pages->addEventListener(paint);
    // Called once by hand to colour the dots before the first page event. It must follow the loop
    // above, or there are no dots to paint.
    paint(pages.get());
}

// Digits, a pulsing avatar, a spinning square, a guide mask and a trail of sparks.
void addMotion(Scene& scene, float y) {
    auto digits = LabelAtlas::create("520", "fonts/joyful_num.png", 29, 37, '0');
    digits->setPosition(24, y - 18);
    digits->setName("digits");
    scene.addChild(digits);
    auto avatar = Sprite::create("#placeholder_avatar.png");
    avatar->setPosition(180, y);
    avatar->setName("avatar");
    // Grows to 1.1 and returns to 1.0 within a second; ending at the normal size lets it repeat
    // without a jump.
    avatar->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5, 1.1f), ScaleTo::create(0.5, 1.0f))));
    scene.addChild(avatar);
    auto spinner = LayerColor::create({0x2E, 0xC4, 0xB6, 255}, 44, 44);
    // The centre anchor makes the square spin about its middle, not a corner.
    spinner->setAnchorPoint({0.5f, 0.5f});
    spinner->setPosition(270, y);
    spinner->setRotation(30);
    spinner->setName("rotated");
    spinner->runAction(RepeatForever::create(RotateBy::create(2, 360)));
    scene.addChild(spinner);

    auto backdrop = LayerColor::create({0xFF, 0xE3, 0xEA, 255}, 300, 90);
    backdrop->setPosition(316, y - 45);
    scene.addChild(backdrop);
    backdrop->addChild(label("引导遮罩", 20, kBody, {150, 70}, "maskText"));
    auto mask = HoleLayer::create({0, 0, 0, 150});
    // The mask matches the backdrop's 300 by 90, so the holes are placed within that same area.
    mask->setContentSize({300, 90});
    mask->addRectHole({14, 14, 130, 46});
    mask->addPictureHole("#placeholder_avatar.png", {230, 45}, 0.7f);
    mask->setName("guideMask");
    backdrop->addChild(mask);

    // The emitter rides a node that sweeps across the bottom; free particles stay behind it.
    auto rider = Node::create();
    rider->setName("sparkRider");
    rider->setPosition(60, y - 90);
    // The second move ends where the rider started, so the loop closes without a jump, and the
    // easing slows it at both turns.
    rider->runAction(RepeatForever::create(
        Sequence::create(EaseSineInOut::create(MoveTo::create(2, {580, y - 90})),
                         EaseSineInOut::create(MoveTo::create(2, {60, y - 90})))));
    scene.addChild(rider);
    auto sparks = ParticleSystem::createWithConfig(gallerySparkles());
    sparks->setName("sparkles");
    rider->addChild(sparks);
}

}  // namespace

std::shared_ptr<Scene> createGalleryScene() {
    // Must run before the helpers, which refer to these frames by name as they create widgets.
    ensureGalleryFrames();
    auto scene = Scene::create();
    scene->setName("gallery");
    const float top = scene->getContentSize().height;
    auto bg = LayerColor::create({0xF4, 0xF4, 0xF6, 255});
    bg->setName("background");
    scene->addChild(bg, -1);
    addHeader(*scene, top);
    addTextAndFigure(*scene, top - 104);
    addButtons(*scene, top - 440);
    addBarsAndField(*scene, top - 560);
    addListAndPages(*scene, top - 726, 230);
    // This row is placed from the bottom, the others from the top. The lists end at top - 956 and
    // the backdrop here reaches y = 157, so the two stay apart while the scene is at least 1113
    // high.
    addMotion(*scene, 112);
    return scene;
}

}  // namespace hl
