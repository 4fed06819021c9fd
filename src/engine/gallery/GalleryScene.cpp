#include "engine/gallery/GalleryScene.h"

#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"

namespace hl {
namespace {

constexpr const char* kTitle = "心动来信 · 控件展示";
constexpr const char* kParagraph =
    "今天下班路上下起了小雨，我在便利店门口等你的消息。你说：“别着急，慢慢来。”"
    "（其实我已经等了很久了……）你呢？今晚有空吗？";

std::shared_ptr<Label> label(const std::string& text, float size, Color4B color, Vec2 pos,
                             const std::string& name) {
    auto l = Label::create(text, size);
    l->setTextColor(color);
    l->setPosition(pos);
    l->setName(name);
    return l;
}

void addHeader(Scene& scene, float top) {
    auto bar = LayerColor::create({0xFF, 0x6F, 0x91, 255}, 640, 88);
    bar->setPosition(0, top - 88);
    bar->setName("header");
    scene.addChild(bar);
    bar->addChild(label(kTitle, 30, {255, 255, 255, 255}, {320, 44}, "title"));
}

void addTextSamples(Scene& scene, float top) {
    const float sizes[] = {18, 22, 26, 32};
    float y = top;
    for (float s : sizes) {
        auto l = label("字号 " + std::to_string(static_cast<int>(s)) + " 你好，世界！Hello 123", s,
                       {43, 43, 43, 255}, {30, y}, "sample" + std::to_string(static_cast<int>(s)));
        l->setAnchorPoint({0, 1});
        scene.addChild(l);
        y -= s * 1.6f;
    }
    auto bubble = NineSlice::create("#placeholder_bubble.png", Rect(20, 20, 20, 20));
    bubble->setContentSize({420, 150});
    bubble->setAnchorPoint({0, 1});
    bubble->setPosition(30, y - 10);
    bubble->setName("bubble");
    scene.addChild(bubble);
    auto para = Label::create(kParagraph, 26, {380, 0});
    para->setTextColor({43, 43, 43, 255});
    para->setAnchorPoint({0, 1});
    para->setPosition(20, 140);
    para->setName("paragraph");
    bubble->addChild(para);
    bubble->setContentSize({420, para->getContentSize().height + 20});
    para->setPosition(20, bubble->getContentSize().height - 10);
}

void addButtons(Scene& scene, float y) {
    const char* frames[] = {"#placeholder_btn_normal.png", "#placeholder_btn_pressed.png"};
    const char* names[] = {"buttonNormal", "buttonPressed"};
    const char* titles[] = {"发送", "发送 (按下)"};
    for (int i = 0; i < 2; ++i) {
        auto b = NineSlice::create(frames[i], Rect(20, 20, 20, 20));
        b->setContentSize({220, 72});
        b->setPosition(170 + 300 * i, y);
        b->setName(names[i]);
        if (i == 1) b->setScale(0.95f);
        b->addChild(label(titles[i], 28, {255, 255, 255, 255}, {110, 36}, "title"));
        scene.addChild(b);
    }
}

void addToastFrame(Scene& scene, float y) {
    auto frame = NineSlice::create("#i_frame2.png");
    frame->setContentSize({420, 100});
    frame->setPosition(320, y);
    frame->setName("frameSample");
    frame->addChild(label("钻石不够", 24, {255, 255, 255, 255}, {210, 58}, "text"));
    scene.addChild(frame);
}

void addDigitsAndAvatar(Scene& scene, float y) {
    auto digits = LabelAtlas::create("520", "fonts/joyful_num.png", 29, 37, '0');
    digits->setPosition(60, y - 18);
    digits->setName("digits");
    scene.addChild(digits);
    auto avatar = Sprite::create("#placeholder_avatar.png");
    avatar->setPosition(300, y);
    avatar->setName("avatar");
    avatar->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5, 1.1f), ScaleTo::create(0.5, 1.0f))));
    scene.addChild(avatar);
    auto spinner = LayerColor::create({0x2E, 0xC4, 0xB6, 255}, 50, 50);
    spinner->setAnchorPoint({0.5f, 0.5f});
    spinner->setPosition(450, y);
    spinner->setRotation(30);
    spinner->setName("rotated");
    spinner->runAction(RepeatForever::create(RotateBy::create(2, 360)));
    scene.addChild(spinner);
}

void addGuideMask(Scene& scene, float y) {
    auto backdrop = LayerColor::create({0xFF, 0xE3, 0xEA, 255}, 580, 150);
    backdrop->setPosition(30, y - 75);
    scene.addChild(backdrop);
    backdrop->addChild(
        label("引导遮罩：矩形洞 + 图形洞", 22, {43, 43, 43, 255}, {290, 120}, "maskText"));
    auto mask = HoleLayer::create({0, 0, 0, 150});
    mask->setContentSize({580, 150});
    mask->addRectHole({20, 20, 200, 80});
    mask->addPictureHole("#placeholder_avatar.png", {420, 60});
    mask->setName("guideMask");
    backdrop->addChild(mask);
}

}  // namespace

std::shared_ptr<Scene> createGalleryScene() {
    auto scene = Scene::create();
    scene->setName("gallery");
    const float top = scene->getContentSize().height;
    auto bg = LayerColor::create({0xF4, 0xF4, 0xF6, 255});
    bg->setName("background");
    scene->addChild(bg, -1);
    addHeader(*scene, top);
    addTextSamples(*scene, top - 110);
    addButtons(*scene, 520);
    addToastFrame(*scene, 410);
    addDigitsAndAvatar(*scene, 300);
    addGuideMask(*scene, 140);
    return scene;
}

}  // namespace hl
