#pragma once

#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonData.h"

namespace hl {

// Stand-in art for the widget gallery, drawn in code and registered in the running engine's
// caches the first time it is asked for: frames "gallery_btn.png", "gallery_btn_pressed.png",
// "gallery_btn_disabled.png", "gallery_bar.png", "gallery_bar_bg.png", "gallery_field.png",
// "gallery_row.png", "gallery_page.png" and "gallery_bubble.png".
void ensureGalleryFrames();

// A small waving figure (bones body, head and arm; animations "Standby" and "Wave"; skins
// "default" and "2").
SkeletonAssetPtr galleryFigure();

// A rose trail of soft sparks, emitted for ever.
ParticleConfig gallerySparkles();

}  // namespace hl
