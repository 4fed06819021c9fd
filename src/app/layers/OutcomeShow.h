#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/node/Node.h"

namespace hl {

struct CharacterRow;
struct ParticleSet;

// What the conversation screen shows over itself after a reply (csb/outcome.csb): the mood
// effect of a scored reply flying into the heart ("moodPlace"), and the date's outcome: every
// touch blocked ("guide"), the screen dimmed ("outcomeDim"), the success or failure animation
// ("outcomePlace"; the failure's cover slides up from "failedCoverStart" to "failedCoverPlace"),
// then the success screen ("successPlace") with the character's figure. The screen's rules
// decide; the layer shows. It covers the screen and lies over everything else on it.
class OutcomeShow : public Node {
  public:
    // A sound by path; `always` plays it even when the player turned the sound off.
    using PlaySound = std::function<void(const std::string& path, bool always)>;
    static std::shared_ptr<OutcomeShow> create(float screenHeight, PlaySound sound);

    // The mood effect of `score` ("10" great, "5" good, else bad) with the particles of
    // `particles`; it flies into `heart` (world space) and calls `arrived` there, where the end
    // burst is shown.
    void mood(const std::string& score, const ParticleSet& particles,
              const std::function<Vec2()>& heart, std::function<void()> arrived);

    // The outcome begins: nothing on the screen reacts any more and the screen dims.
    void begin();
    // The success animation, in the colours of the `sex` cast's skin; `gain` runs when the
    // diamonds should fly, `screen` when the success screen should open.
    void success(const std::string& sex, std::function<void()> gain, std::function<void()> screen);
    // The failure animation and its cover; `done` when the screen should be left.
    void failure(const std::string& sex, std::function<void()> done);
    // The success screen of `row` (none: a flat picture); touches are no longer blocked.
    // `tapped` once, on the first tap.
    void successScreen(const CharacterRow* row, std::function<void()> tapped);

    // Where the diamond gain starts and its depth in this layer.
    [[nodiscard]] Vec2 gainStart() const;
    [[nodiscard]] static int gainZ();

    [[nodiscard]] const char* typeName() const override { return "OutcomeShow"; }

  private:
    [[nodiscard]] Vec2 place(const std::string& name) const;

    PlaySound sound_;
    std::shared_ptr<Node> places_;  // the file's marker nodes, never drawn
    std::shared_ptr<Node> blocker_;
    bool tapped_ = false;
};

}  // namespace hl
