/*
 * Prints one character's profile and dialogue script to a stream as text. It looks up the row and
 * the script first, writes the profile block, then walks ten stages by line number and ends with
 * the two endings. Script text goes through a helper that puts a marker where a line is missing or
 * empty, so a script with gaps still prints to its end.
 */
#include "content/ContentShow.h"

#include <iomanip>

namespace hl::content {
namespace {

// The first element of a line, or a marker when the line is missing.
std::string said(const ContentTables& tables, const std::string& key, int n) {
    const ScriptLine* l = tables.line(key, std::to_string(n));
    return l && !l->empty() ? l->front() : "<第 " + std::to_string(n) + " 行缺失>";
}

void profile(const CharacterRow& c, std::ostream& out) {
    out << c.key << "  " << c.name << "  " << c.age << "岁  " << c.sex << "  " << c.job << "\n"
        << "签名：" << c.sign << "\n"
        << "简介：" << c.About << "\n"
        << "名言：" << c.talk << "\n"
        << "情史（完美约会后解锁）：" << c.loves << "\n"
        << c.height << "  " << c.weight << "  " << c.constellation << "  爱好：" << c.hobby << "\n"
        << "失败冷却：" << c.failed_cd << " 分钟    回复延时（秒）：";
    for (int t : c.result_times)
        out << t << ' ';
    out << "\n"
        << "语音：" << c.sound[0] << "（" << c.sound[1] << "\"）「" << c.sound_text << "」\n"
        << "成功语音：" << c.sound2 << "「" << c.sound2_text << "」\n"
        << "动画：" << c.play_animation << "  缩放 " << c.scale << "  偏移 (" << c.animation_offX
        << ", " << c.animation_offY << ")";
    if (!c.animation2.empty()) out << "  第二动画 " << c.animation2;
    out << "\n朋友圈：\n";
    for (std::size_t i = 0; i < c.circle_data.size(); ++i) {
        const CirclePost& p = c.circle_data[i];
        out << "  " << i + 1 << ". [+" << p.delay << " 秒] " << p.text;
        if (!p.image.empty()) out << "  〔图 " << p.image << "〕";
        out << "\n";
    }
}

void options(const ContentTables& tables, const std::string& key, int p, std::ostream& out) {
    for (int n = p + 1; n <= p + 3; ++n) {
        const ScriptLine* l = tables.line(key, std::to_string(n));
        // The score is the second element of a line with exactly two; a missing line or another
        // shape shows "?". The setw below pads the score alone, as it lapses after one output.
        std::string score = l && l->size() == 2 ? (*l)[1] : "?";
        out << "    " << std::setw(3) << score << "  " << said(tables, key, n) << "\n";
    }
}

}  // namespace

bool showCharacter(const ContentTables& tables, const std::string& key, std::ostream& out) {
    const CharacterRow* c = tables.character(key);
    // Both lookups precede the first write, so a false return leaves the stream untouched.
    if (!c || !tables.script(key)) return false;
    profile(*c, out);
    out << "\n剧本（" << tables.lineCount(key) << " 行）\n"
        << c->name << "：[语音 " << c->sound[1] << "\"] " << c->sound_text << "\n";
    for (int stage = 1; stage <= 10; ++stage) {
        // Stages start four lines apart: stage 1 has p = 1, options 2 to 4 and answer 5; stage 10
        // has p = 37 and options 38 to 40. Its p + 4 would be 41, the success ending, hence the
        // separate branch below.
        const int p = 4 * (stage - 1) + 1;
        const std::size_t i = static_cast<std::size_t>(stage - 1);
        out << "\n第 " << stage << " 阶段";
        // With fewer than ten delays, the later stages print without one.
        if (i < c->result_times.size()) out << "（回复延时 " << c->result_times[i] << " 秒）";
        out << "\n";
        options(tables, key, p, out);
        if (stage < 10) {
            out << "  " << c->name << "：" << said(tables, key, p + 4) << "\n";
        } else {
            out << "\n约会成功（好感 ≥ 70%）\n"
                << "  " << c->name << "：" << said(tables, key, 41) << "\n"
                << "  我：" << said(tables, key, 42) << "\n"
                << "约会失败\n"
                << "  " << c->name << "：" << said(tables, key, 43) << "\n"
                << "  我：" << said(tables, key, 44) << "\n";
        }
    }
    return true;
}

}  // namespace hl::content
