/*
 * Holds the table of guide steps and the arithmetic that places their holes, and checks stored
 * guide types. step looks a number up and hands out a copy, which achievementStep adjusts and
 * placedHole turns into a rectangle for the current screen height. Guide types are a separate
 * numbering from step numbers: there is a step 20, but 20 is not a valid guide type.
 */
#include "app/rules/GuideSteps.h"

#include <array>

#include "platform/log/Log.h"

namespace hl::guide {
namespace {

// Step 20's hint starts with a space and quotes 去错 with the full-width marks, as written.
const std::array<Step, 26> kSteps{{
    {.number = 1,
     .hint = "刚上线TA就找上来了，赶紧开聊吧",
     .hole = {320, 933, 640, 130},
     .extraHeightShare = 1},
    {.number = 101,
     .hint = "成功约到TA后才开启后面功能，点击重约！",
     .hole = {320, 933, 640, 130},
     .extraHeightShare = 1},
    {.number = 2,
     .hint = "点击听听，她说了什么",
     .hole = {212, 926, 210, 75},
     .extraHeightShare = 1},
    {.number = 4, .hint = "无意间完成了个成就，快去领赏吧", .hole = {550, 143, 110, 85}},
    {.number = 5,
     .hint = "每完成一个成就，就会有钻石奖哦",
     .hole = {565, 972, 140, 48},
     .extraHeightShare = 1},
    {.number = 6,
     .hint = "钻石不够花了可以多来逛逛",
     .hole = {531, 845, 150, 54},
     .extraHeightShare = 1},
    {.number = 7, .hint = "您的朋友发表了一条心情，去看看吧", .hole = {400, 143, 110, 85}},
    {.number = 1004, .hint = "下一个TA正等着你，赶紧去找TA吧", .hole = {400, 143, 110, 85}},
    {.number = 8,
     .hint = "快去摇一摇，邂逅那个有缘的TA吧~~",
     .hole = {320, 780, 640, 100},
     .extraHeightShare = 1},
    {.number = 9,
     .hint = "使劲摇晃你的手机~~",
     .hole = {},
     .hand = false,
     .tappable = false,
     .hasHole = false},
    {.number = 10, .hole = {315, 418, 510, 120}, .extraHeightShare = 0.5f},
    {.number = 11, .hole = {320, 338, 200, 70}, .extraHeightShare = 1, .darkness = 50},
    {.number = 13,
     .hint = "再点击头像有半身照可以看哦~~",
     .hole = {99, 886, 98, 98},
     .extraHeightShare = 1,
     .darkness = 150},
    {.number = 14,
     .hint = "快去扫一扫，邂逅那个有缘的TA吧~~",
     .hole = {320, 680, 640, 100},
     .extraHeightShare = 1},
    {.number = 20,
     .hint = " 不确定哪句是Ta喜欢的话，点击”去错“去掉扣分选项吧",
     .hole = {320, 602, 400, 80},
     .delay = 3},
    {.number = 21,
     .hint = "还在焦急等待Ta的消息，点击秒回选项让Ta秒回你~",
     .hole = {320, 225, 396, 68},
     .delay = 3},
    {.number = 30,
     .hint = "新开放的愉悦度玩法,听说愉悦度蓄满了会有点不一样哦~",
     .hole = {},
     .darkness = 100,
     .delay = 1.5,
     .hand = false,
     .wholeScreen = true},
    {.number = 31,
     .hint = "你可以通过送礼物给TA提升愉悦度，一般人我不告诉他哦~",
     .hole = {571, 330, 142, 142},
     .darkness = 100,
     .delay = 1.5},
    {.number = 32,
     .hint = "送点好吃的，好看的，好玩的之类的，你懂的~",
     .hole = {90, 590, 105, 105},
     .darkness = 100,
     .delay = 1},
    {.number = 33,
     .hint = "还有各种精品礼物在精品店等着你去发现哦，你就慢慢哄TA吧！",
     .hole = {441, 410, 142, 55},
     .darkness = 100,
     .delay = 1.5},
    {.number = 34, .hole = {320, 40, 640, 80}, .darkness = 150, .delay = 4},
    {.number = 35,
     .hint = "要看好TA们的愉悦度哦，如果连续几天都很低的话，分分钟被拉灰哦~",
     .hole = {320, 940, 160, 80},
     .extraHeightShare = 1,
     .darkness = 150,
     .delay = 1.5},
    {.number = 1001,
     .hint = "点击进入朋友圈，看看里面写了什么！",
     .hole = {320, 910, 640, 100},
     .extraHeightShare = 1},
    {.number = 1002,
     .hint = "点赞点赞点赞点赞点赞点赞",
     .hole = {490, 815, 100, 55},
     .extraHeightShare = 1},
    {.number = 1003,
     .hint = "下一个TA正等着你，赶紧去找TA吧",
     .hole = {70, 1025, 100, 50},
     .extraHeightShare = 1},
    // The invisible blocker of the date outcome: no darkness, no hole, no tap removes it.
    {.number = 0, .hole = {}, .darkness = 0, .hand = false, .tappable = false, .hasHole = false},
}};

}  // namespace

// The first entry with the number wins, so a duplicate added later in the table would never be
// reached. The result is a copy that the caller may change.
Step step(int number) {
    for (const Step& s : kSteps) {
        if (s.number == number) return s;
    }
    logLine("GuideLayer", "step", "没有第 " + std::to_string(number) + " 步, 点击任意处关闭");
    // An unknown number still yields a usable step: it covers the whole screen without a hand, so
    // a tap anywhere closes it, as the log line says.
    Step unknown;
    unknown.number = number;
    unknown.hand = false;
    unknown.wholeScreen = true;
    return unknown;
}

Step achievementStep(bool videoRow) {
    Step s = step(6);
    // Only the copy's centre moves, from 845 to 550; the table entry keeps its place for the next
    // call.
    if (videoRow) s.hole.y = 550;
    return s;
}

// The table stores a hole by its centre, while the result starts at the corner with the smallest x
// and y. The share says how much of the extra screen height the hole follows: step 10 has centre
// (315, 418), size 510 × 120 and share 0.5, so 100 extra moves the centre to 468 and the corner is
// (60, 408).
Hole placedHole(const Step& s, float extraHeight) {
    const float y = s.hole.y + s.extraHeightShare * extraHeight;
    return {s.hole.x - s.hole.width / 2, y - s.hole.height / 2, s.hole.width, s.hole.height};
}

// The gaps are 16 and 20 to 99; saneGuideType relies on 16 being the only gap below 19.
bool validGuideType(long long type) {
    return (type >= 1 && type <= 15) || (type >= 17 && type <= 19) || (type >= 100 && type <= 102);
}

long long saneGuideType(long long type) {
    if (validGuideType(type)) return type;
    // Reached only for invalid types: 0 becomes 1, 16 steps back to 15, and everything else, such
    // as 50 or 500, becomes 19, so a number above 102 does not land in the 100 to 102 range.
    const long long sane = type < 1 ? 1 : type == 16 ? 15 : 19;
    logLine("SaveUtils", "getGuideType",
            "引导位置 " + std::to_string(type) + " 不在引导链中, 按 " + std::to_string(sane));
    return sane;
}

}  // namespace hl::guide
