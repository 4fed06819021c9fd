#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/layout/Layout.h"

namespace hl {

class PageView;
struct CharacterRow;

// The friend profile's detail panel behind its three tabs (talk, about with the figures, the
// love story once the impression is full), laid over the liking bar of the page's layout.
// Layout "csb/friendinfodetail.csb"; node names "detailPages", "detailClose".
class ProfileDetailPanel {
  public:
    // `onClosed` runs after the panel's own close button took it away.
    ProfileDetailPanel(Layout& page, const CharacterRow* row, std::string sex, int maxImpression,
                       std::function<void()> onClosed);

    // Shows page 0, 1 or 2: opens the panel on it, or scrolls there when it is open already.
    // True when the panel has just opened.
    bool show(int page);

  private:
    void build();
    void close();

    Layout& page_;
    const CharacterRow* row_;
    std::string sex_;
    int maxImpression_;
    std::function<void()> onClosed_;
    std::shared_ptr<Layout> layout_;
    PageView* pages_ = nullptr;
};

}  // namespace hl
