#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

class ContentSource;
class NoticeQueue;
class SaveStore;
class SmsEnergy;

// What covers the options while they cannot be sent.
enum class CoverSkin {
    None,
    NoSms,     // skin "1": out of SMS before the closing stage
    Finished,  // skin "2": the conversation is over
    Waiting,   // skin "3": the character's answer is awaited
};
[[nodiscard]] const char* coverSkinName(CoverSkin skin);

// One option button: which button (1 to 3) shows which script line.
struct OptionSlot {
    int button = 0;
    int line = 0;
};

// The rules of one visit to a character's conversation: stage arithmetic, choosing a reply,
// the answer's delivery, and the two aids' effect on the stored state. Every change is written to
// the save store at once, so the screen may be left at any moment; the screen only shows what
// these calls return. A script has 44 lines: stage s starts at p = 4(s-1)+1, options p+1..p+3, the
// answer p+4; after stage 10 the impression picks the closing answer 41 (success) or 43 (failure)
// with the player's closing line 42 or 44; p = 45 when finished.
class Conversation {
  public:
    static constexpr int N = 44;

    // A stored process list takes turns, the character first: after an even number of lines the
    // player has spoken last and her answer is due (an empty list too; a new row is "1").
    [[nodiscard]] static bool playerSpokeLast(const std::string& processList);

    struct Deps {
        SaveStore& save;
        NoticeQueue& notices;
        const ContentSource& content;
        SmsEnergy& sms;
    };

    // `replyTimes` is the character's reply delay per stage (ignored on an instant-reply visit,
    // where every answer comes after 3 seconds).
    Conversation(Deps deps, std::string sex, int charId, bool instantReplies,
                 std::vector<int> replyTimes);

    [[nodiscard]] const std::string& key() const { return key_; }
    [[nodiscard]] int charId() const { return charId_; }
    [[nodiscard]] bool instantReplies() const { return instant_; }
    [[nodiscard]] int stageStart() const { return p_; }
    [[nodiscard]] int impression() const { return impression_; }
    [[nodiscard]] bool isFinished() const { return p_ == N + 1; }
    // The closing stage: only the closing line is offered (and no aid).
    [[nodiscard]] bool isClosingStage() const { return p_ > N - 4 && p_ != N + 1; }
    [[nodiscard]] bool isRegularStage() const { return p_ < N - 3; }
    // Whether the character's answer is awaited.
    [[nodiscard]] bool awaitingAnswer() const;

    // The remove flag as this visit sees it, and the button the aid hides (0 when none).
    [[nodiscard]] bool removeFlag() const { return removeFlag_; }
    [[nodiscard]] int removeId() const { return removeId_; }
    // Whether the answer tip of character 1 marks the best option (else the worst) this stage.
    [[nodiscard]] bool tipIsGreat() const { return ((p_ - 1) / 4) % 2 == 0; }
    // The options shown now: three in a regular stage, the matching closing line on button 2.
    [[nodiscard]] std::vector<OptionSlot> options() const;
    // The option with the best (10) or the worst (negative) score among p+1..p+3; 0 when none.
    [[nodiscard]] int bestButton() const;
    [[nodiscard]] int worstButton() const;
    [[nodiscard]] CoverSkin coverAtEntry() const;
    // Out of SMS before the closing stage: opening the panel shows the no-SMS cover.
    [[nodiscard]] bool outOfSms() const;
    // The panel was opened with 0 SMS: no aid for the rest of this visit (not saved).
    void blockRemoveForVisit() { removeFlag_ = true; }

    struct Choice {
        int line = 0;              // the line the player sent
        std::string text;          // its text
        std::string score;         // "10", "5", "-5"; "" for the closing line
        bool closingSent = false;  // the date is over: run the outcome
        int replyDelay = 0;        // seconds until the answer (0 when none is queued)
        int impression = 0;
    };
    // The player sends the option on `button` (1 to 3). Spends the SMS, moves the impression,
    // appends the line, advances the stage and queues the answer, as one transaction: nullopt
    // (and nothing changed, in the store or here) when a write failed.
    std::optional<Choice> choose(int button);

    struct Delivery {
        int line = 0;                    // the character's line now shown
        bool removedOptionBack = false;  // the option hidden by the aid is shown again
        bool outOfSms = false;           // show the no-SMS cover
    };
    // The character's answer fell due: its ready notice is consumed with the delivery, in one
    // transaction; nullopt when no answer was awaited (an instant reply delivered it already).
    std::optional<Delivery> deliverAnswer();

    // The instant reply: the pending answer is delivered now. `afterVideo`: the video may have
    // ended after the answer came by itself, which then changes nothing.
    std::optional<Delivery> instantReply(bool afterVideo);

    // The remove-worst-answer aid: hides the negative option of this stage; its button (0 when
    // there is none to hide).
    int removeWorstAnswer();

  private:
    std::optional<Choice> chooseWithin(int button);
    void restore(const Conversation& before);
    [[nodiscard]] std::optional<std::vector<std::string>> line(int n) const;
    [[nodiscard]] int findButton(const char* score) const;
    void appendProcess(int lineNumber);

    Deps deps_;
    std::string sex_;
    int charId_;
    std::string key_;
    bool instant_;
    std::vector<int> replyTimes_;
    int p_ = 1;
    int impression_ = 0;
    bool removeFlag_ = false;
    int removeId_ = 0;
    int replies_ = 0;  // reply counter r: the entry for the next answer's delay
};

// The partner sex and character number of a key ("girl8" → "girl", 8); nullopt when malformed.
struct CharacterKey {
    std::string sex;
    int id = 0;
};
[[nodiscard]] std::optional<CharacterKey> splitCharacterKey(const std::string& key);

}  // namespace hl
