#pragma once

#include <string>

#include "engine/layout/Layout.h"

namespace hl {

class Button;

// The friend profile page's look, put on the nodes of its layout ("csb/friendinfo.csb") once the
// page has bound them.

// The impression panel, chat and share slide into place from as far off as "slideInOffset" says.
void slideInProfilePanels(Layout& page);
// The highest impression on "impBar" and in "impText", its rank figure in "rankText" ("62%",
// followed by "rankTail"), both figures in the deep colour of the cast's skin.
void fillProfileImpression(Layout& page, int impression, const std::string& sex);
// The white buttons' titles and the tab marker in the colours of the cast's skin.
void paintProfileSkin(Layout& page, const std::string& sex);
// A button locked by the bad mood is grey and takes no touch; unlocked, it is in full colour.
void setProfileButtonLocked(Button& button, bool locked);

}  // namespace hl
