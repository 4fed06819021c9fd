#include "app/scenes/SceneKit.h"

namespace hl {

SkinColors skinColors(const std::string& role) {
    if (role == "boy")
        return {{0x4A, 0x90, 0xE2}, {0x2F, 0x6F, 0xB5}, {0xE3, 0xF0, 0xFF}, {0x2E, 0xC4, 0xB6}};
    return {{0xFF, 0x6F, 0x91}, {0xE0, 0x52, 0x7A}, {0xFF, 0xE3, 0xEA}, {0xFF, 0x96, 0x71}};
}

std::shared_ptr<Sprite> addSprite(Node& parent, const std::string& reference, Vec2 pos,
                                  const std::string& name, int z) {
    auto sprite = Sprite::create(reference);
    sprite->setPosition(pos);
    sprite->setName(name);
    parent.addChild(sprite, z);
    return sprite;
}

std::shared_ptr<Label> addLabel(Node& parent, const std::string& text, float size, Color4B color,
                                Vec2 pos, Vec2 anchor, const std::string& name, int z) {
    auto label = Label::create(text, size);
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(pos);
    label->setName(name);
    parent.addChild(label, z);
    return label;
}

std::shared_ptr<LayerColor> addRect(Node& parent, Color4B color, Vec2 origin, Size size,
                                    const std::string& name, int z) {
    auto rect = LayerColor::create(color, size.width, size.height);
    rect->setPosition(origin);
    rect->setName(name);
    parent.addChild(rect, z);
    return rect;
}

}  // namespace hl
