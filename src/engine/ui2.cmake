# Widgets, the layout loader, the skeleton player and particles: the interface layer of the
# engine, built into hl_engine (the gallery scene and the screens use them). Included from
# src/engine/CMakeLists.txt.
target_sources(hl_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/widgets/FrameDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/Widget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/Tap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/Button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/ScrollView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/ListView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/TextField.cpp
)
target_link_libraries(hl_engine PRIVATE nlohmann_json::nlohmann_json)
target_sources(hl_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/particles/ParticleSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skeleton/SkeletonData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skeleton/SkeletonAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skeleton/SkeletonPose.cpp
)
target_sources(hl_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/layout/Layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout/LayoutNodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout/LayoutActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout/Palette.cpp)
target_sources(hl_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gallery/GalleryArt.cpp)
