// Every screen's layout file loads without a console complaint and holds the nodes its screen's
// code binds by name (docs/nodes.md).
#include <gtest/gtest.h>

#include "engine/layout/Layout.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

// Loads the listed layouts one after another in a single GameSceneBed and checks three things for
// each: no "[Layout:" line in the console log, a root with a positive width, and a node for each
// name in its row. The table is the contract between files and screen code, so a node renamed in a
// layout must be renamed here and in the code that looks it up.
TEST(LayoutFiles, EachLoadsCleanlyWithTheNodesItsScreenBinds) {
    struct Case {
        const char* file;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"csb/loginscene.csb",
         {"background", "girlFigure", "boyFigure", "nameField", "nameHint", "girlBtn", "boyBtn",
          "select1", "select2", "note", "noteBoy", "enterBtn"}},
        {"csb/mainui.csb",
         {"title", "backBtn", "backTxt", "settingBtn", "smsPlace", "diamondPlace"}},
        {"csb/mainbtns.csb",
         {"tab1", "tab2", "tab3", "tab4", "unreadBadge", "unreadCount", "findBadge", "shopBadge"}},
        {"csb/talkitem.csb",
         {"bg", "portrait", "portraitCorners", "portraitRing", "name", "previewPlace", "time",
          "newDot", "failMark", "failText"}},
        {"csb/gameui.csb",
         {"background", "header", "backBtn", "backText", "titleText", "heartBar", "heart",
          "heartBg", "heartFill", "heartText", "smsPlace", "diamondPlace", "footer"}},
        {"csb/counters.csb", {"smsBtn", "smsText", "diamondBtn", "icon", "diamondText"}},
        {"csb/smspopup.csb", {"smsPopup", "smsPopupNames", "smsPopupAll", "smsPopupNext"}},
        {"csb/keephelp.csb", {"helpBubble", "bubbleTitle", "bubbleBody", "bubbleBodyFloor"}},
        {"csb/likingframe.csb", {"likingFrame", "likingFrameText"}},
        {"csb/chooseui.csb",
         {"chooseBar", "removeMarker", "arrowBtn", "helpBtn", "optionBtn1", "optionBtn2",
          "optionBtn3", "coverArea", "secondBackBtn"}},
    };
    GameSceneBed bed;
    bed.loadSpriteSheets("");
    for (const Case& c : cases) {
        // Emptied before each load, so a complaint counts against the file that caused it and not
        // against a later one.
        bed.log.clear();
        auto layout = loadLayout(c.file);
        // Other console lines are tolerated; the "[Layout:" tag alone fails the file.
        for (const std::string& line : bed.log)
            EXPECT_EQ(line.find("[Layout:"), std::string::npos) << c.file << ": " << line;
        EXPECT_GT(layout->getContentSize().width, 0) << c.file;
        // EXPECT keeps the loop going, so one run reports all the absent names, as in
        // "csb/counters.csb lacks icon".
        for (const std::string& name : c.names)
            EXPECT_NE(layout->findByName(name), nullptr) << c.file << " lacks " << name;
    }
}

}  // namespace
}  // namespace hl::test
