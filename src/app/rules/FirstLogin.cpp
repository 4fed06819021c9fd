#include "app/rules/FirstLogin.h"

#include "app/DataManager.h"
#include "app/GameData.h"
#include "app/utils/SaveStore.h"
#include "engine/text/UnicodeText.h"
#include "platform/analytics/Analytics.h"
#include "platform/log/Log.h"

namespace hl {

SensitiveWords::SensitiveWords(std::vector<std::string> words) {
    for (auto& word : words) {
        std::string form = matchingForm(word);
        if (!form.empty()) words_.push_back({std::move(word), std::move(form)});
    }
}

std::optional<std::string> SensitiveWords::find(const std::string& name) const {
    // Both sides in the matching form: a zero-width space, a full-width letter, a change of
    // case or a space inside a word does not get round the list.
    const std::string form = matchingForm(name);
    for (const auto& word : words_) {
        if (form.find(word.form) != std::string::npos) return word.text;
    }
    return std::nullopt;
}

bool SensitiveWords::checkName(const std::string& name) const {
    if (auto word = find(name)) {
        logRaw("找到非法字段: name = " + *word);
        return true;
    }
    return false;
}

std::string trimSpaces(const std::string& text) {
    const char* spaces = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(spaces);
    std::string out = text.substr(first, last - first + 1);
    // The ideographic space of Chinese input methods counts as white space too.
    const std::string wide = "\xE3\x80\x80";
    while (out.rfind(wide, 0) == 0)
        out.erase(0, wide.size());
    while (out.size() >= wide.size() &&
           out.compare(out.size() - wide.size(), wide.size(), wide) == 0) {
        out.erase(out.size() - wide.size());
    }
    return out == text ? out : trimSpaces(out);
}

EnterCheck checkEnter(const std::string& role, const std::string& name,
                      const SensitiveWords& words) {
    if (role != "girl" && role != "boy") {
        logRaw("选择角色");
        return EnterCheck::NoPartnerChosen;
    }
    if (trimSpaces(name).empty()) {
        logRaw("输入名字");
        return EnterCheck::EmptyName;
    }
    if (!isValidUtf8(name) || hasControlCharacters(name)) {
        logRaw("名字含有不能用的字符");
        return EnterCheck::BadCharacters;
    }
    // Checked again here: a name typed without pressing return would otherwise skip the filter.
    if (words.checkName(name)) {
        logRaw("有敏感字");
        return EnterCheck::SensitiveName;
    }
    return EnterCheck::Ok;
}

bool saveFirstLogin(SaveStore& save, DataManager& dm, Analytics& analytics, const std::string& role,
                    const std::string& name) {
    // The starter gifts are in data.dat before the flag says the first login happened; a kill
    // in between repeats the first login, which tops the gifts up to 5 rather than adding 5.
    for (int gift : {1, 2}) {
        const GiftEntry* owned = dm.getJpOwnedTbl(gift);
        const int have = owned ? owned->num : 0;
        if (have < 5) dm.addJingPinOwned(gift, 5 - have);
    }
    dm.saveData(true);
    SaveStore::Transaction action(save);
    save.setRoleName(name);
    save.setRoleSex(role);
    save.setSoundEnable(true);
    save.setIconId(1);
    save.setTalkList("girl", "1");
    save.setTalkList("boy", "1");
    save.setFirstLogin(false);
    if (!action.commit()) return false;
    analytics.event("boy1", "role_unlock");
    analytics.event("girl1", "role_unlock");
    return true;
}

}  // namespace hl
