/*
 * Settles a date that has ended: the impression is tested against the success mark, and one of two
 * branches writes the rewards or the failure. The result starts with the same diamond balance on
 * both sides, so a failure shows a gain of 0. The success branch reads the old best impression
 * before replacing it, since both the first-success test and the payment depend on it. Guide type
 * 4 is moved on here by a failure, while a success leaves it for the success screen's own call.
 */
#include "app/rules/DateOutcome.h"

#include "app/DataManager.h"
#include "app/NoticeQueue.h"
#include "app/items/ContentSource.h"
#include "app/utils/SaveStore.h"
#include "platform/analytics/Analytics.h"

namespace hl {

// A best of 0 stands for no success so far. A first success at 80 pays 20; 90 after a best of 80
// pays 10; 100 after 90 pays 10 + 10 = 20, and 100 once more pays just the 10. A repeat below the
// best pays 0.
long long successDiamonds(int impression, int bestImpression) {
    long long gain = 0;
    if (bestImpression == 0) {
        gain += impression - 60;
    } else if (impression > bestImpression) {
        gain += impression - bestImpression;
    }
    if (impression == 100) gain += 10;
    return gain;
}

namespace {

void addAchievement(SaveStore& save, const char* name) {
    save.setAchNumByName(name, save.getAchNumByName(name) + 1);
}

void writeSuccess(const DateOutcomeDeps& d, const std::string& sex, int charId, int i,
                  OutcomeResult& result) {
    const std::string key = sex + std::to_string(charId);
    const int best = static_cast<int>(d.save.getMaxImpression(sex, charId));
    result.firstSuccess = best == 0;
    result.perfect = i == 100;
    if (result.firstSuccess) {
        // A character without a post delay in the content gets 10. The last argument is 1 for a
        // circle post, where the conversation passes 0 for an answer.
        d.notices.addTableBycharId(key, d.content.circlePostDelay(key, 1).value_or(10), 1);
        d.save.addKeepList(sex, charId);
        addAchievement(d.save, "friend");
        d.analytics.event(key, "role_success");
    }
    if (result.perfect) {
        addAchievement(d.save, "raiders100");
        d.analytics.event(key, "role_prefect");
    }
    // The best is only raised here, so a weaker repeat does not lower the mark that later gains
    // are counted from. It also ends the first-success case for this character.
    if (best < i) d.save.setMaxImpression(sex, charId, i);
    long long gain = successDiamonds(i, best);
    if (gain > 0) d.analytics.bonus(static_cast<double>(gain), 7);
    result.diamondsAfter = result.diamondsBefore + gain;
    d.save.setDiamondsNums(result.diamondsAfter);
    d.save.removeTalkList(sex, charId);
    // The liking record is written with the outcome (not when the success screen appears) so a
    // game closed during the celebration keeps it.
    if (charId > 15 && !d.dm.getLikingDegree(sex, charId)) {
        // Added only when no record is found, so a repeated success does not add a second one.
        d.dm.data().LikingDegree.push_back({sex, charId, 70, 0});
        d.dm.saveData(true);
    }
}

void writeFailure(const DateOutcomeDeps& d, const std::string& sex, int charId, long long now) {
    const std::string key = sex + std::to_string(charId);
    const std::string lost = d.save.getLostList(sex);
    const std::string id = std::to_string(charId);
    // Ids are joined with "#": an empty list becomes "8", and 9 then makes it "8#9".
    d.save.setLostList(sex, lost.empty() ? id : lost + "#" + id);
    d.save.setCountDownByFailId(sex, charId, now);
    addAchievement(d.save, "rejected");
    d.analytics.event(key, "role_fail");
    if (d.save.getGuideType() == 4) d.save.setGuideType(100);
}

}  // namespace

OutcomeResult applyDateOutcome(const DateOutcomeDeps& deps, const std::string& sex, int charId,
                               int impression, long long now) {
    SaveStore::Transaction action(deps.save);  // joins the closing line's action
    OutcomeResult result;
    GameData& data = deps.dm.data();
    // Once Appraisal is 100 this test fails, so later dates skip the step.
    if (data.Appraisal == 0 && deps.save.getGuideType() == 17) {
        data.Appraisal = 100;
        deps.dm.saveData(true);
    }
    result.success = dateSucceeds(impression);
    result.diamondsBefore = deps.save.getDiamondsNums();
    result.diamondsAfter = result.diamondsBefore;
    if (result.success) {
        writeSuccess(deps, sex, charId, impression, result);
    } else {
        writeFailure(deps, sex, charId, now);
    }
    return result;
}

void advanceGuideOnSuccessScreen(SaveStore& save) {
    long long guide = save.getGuideType();
    if (guide == 4 || guide == 101 || guide == 102) save.setGuideType(5);
}

}  // namespace hl
