/*
 * Asks the player for a rating and records the answer before the prompt goes away. Each button
 * writes its answer and saves at once; OK then goes on to a platform step that may open a link.
 */
#include "app/layers/RateLayer.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/GameData.h"
#include "app/MyApp.h"
#include "app/scenes/SceneKit.h"
#include "engine/node/LayerColor.h"
#include "engine/widgets/Tap.h"
#include "platform/clock/Clock.h"

namespace hl {

RateLayer::RateLayer(GameContext& game) : game_(game) {
    setName("rateLayer");
    auto veil = LayerColor::create({0, 0, 0, 200});
    veil->setName("rateVeil");
    setContentSize(veil->getContentSize());
    addChild(veil);
    blockTouches(*this);
    auto layout = loadScreenLayout("csb/rate.csb");
    addChild(layout);
    onTapZoom(*bindNode<Node>(*layout, "rateCancel"), 1.05f, [this] { onCancelBtn(); });
    onTapZoom(*bindNode<Node>(*layout, "rateOk"), 1.05f, [this] { onOkBtn(); });
}

void RateLayer::onCancelBtn() {
    DataManager& dm = game_.app().dm();
    dm.data().Appraisal = 0;
    dm.saveData(true);
    removeFromParent();
}

void RateLayer::onOkBtn() {
    DataManager& dm = game_.app().dm();
    dm.data().Appraisal = 1;
    // Saving comes before the link opens, so the answer is kept even if the player does not return
    // from it.
    dm.saveData(true);
    onOkBtnClicked();
    // Removal comes last because it may release this layer, after which no member may be used.
    removeFromParent();
}

void RateLayer::onOkBtnClicked() {
    if (game_.platform() != Platform::Ios) return;
    // Set after the save above: it reaches the file with the record's next save.
    game_.app().dm().data().Appraisal_time = game_.clock().nowSeconds();
    game_.shell().openLink(game_.settings().text("rating_link"));
}

}  // namespace hl
