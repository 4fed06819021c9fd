#pragma once

#include <string>
#include <utility>

#include "app/utils/SavePartnerKeys.h"

namespace hl {

// The player's progress as flat keys of the key-value store (reached in game code as
// SaveUtils()). Stateless: every get reads the store, every set writes it at once. Keys are the
// key word joined to the partner sex prefix, the character number and the post number without a
// separator ("girlimpression8", "girl8circledianzan2"). Lists are "#"-joined texts whose items
// are compared as texts.
//
// One player action is one Transaction: its sets become durable together, and a get inside it
// sees the sets made before. A set outside any transaction commits at once.
//
// The keys of one character and her circle posts are here; the rest in the layers below.
class SaveStore : public SavePartnerKeys {
  public:
    using SavePartnerKeys::SavePartnerKeys;

    // --- per character (the caller joins the key word and the number: "curIndex" + id) ---
    [[nodiscard]] long long getCurIndexByNPC(const std::string& sex, const std::string& key) const;
    void setCurIndexByNPC(const std::string& sex, const std::string& key, long long index);
    // The process list and the parallel time list ("process" + id); the process list alone.
    [[nodiscard]] std::pair<std::string, std::string> getProcessByNPC(const std::string& sex,
                                                                      const std::string& key) const;
    [[nodiscard]] std::string getProcessList(const std::string& sex, const std::string& key) const;
    void setProcessByNPC(const std::string& sex, const std::string& key, long long line);
    void resetProcessByNpc(const std::string& sex, const std::string& key);
    // The same by character number ("curIndex" + id, "process" + id).
    [[nodiscard]] long long getCurIndexByNPC(const std::string& sex, long long id) const;
    void setCurIndexByNPC(const std::string& sex, long long id, long long index);
    [[nodiscard]] std::pair<std::string, std::string> getProcessByNPC(const std::string& sex,
                                                                      long long id) const;
    [[nodiscard]] std::string getProcessList(const std::string& sex, long long id) const;
    void setProcessByNPC(const std::string& sex, long long id, long long line);
    void resetProcessByNpc(const std::string& sex, long long id);
    [[nodiscard]] long long getImpression(const std::string& sex, long long id) const;
    void setImpression(const std::string& sex, long long id, long long value);
    [[nodiscard]] long long getMaxImpression(const std::string& sex, long long id) const;
    void setMaxImpression(const std::string& sex, long long id, long long value);
    [[nodiscard]] bool getIsRemoveAnswer(const std::string& sex, long long id) const;
    void setIsRemoveAnswer(const std::string& sex, long long id, bool value);
    [[nodiscard]] long long getCountDownByFailId(const std::string& sex, long long id) const;
    void setCountDownByFailId(const std::string& sex, long long id, long long epochSeconds);
    [[nodiscard]] bool getIsHeard(const std::string& sex, long long id) const;
    void setIsHeard(const std::string& sex, long long id, bool value);

    // --- per circle post ---
    [[nodiscard]] bool getCircleDianZan(const std::string& sex, long long id, int post) const;
    void setCircleDianZan(const std::string& sex, long long id, int post, bool value);
    [[nodiscard]] std::string getCirclePublishDate(const std::string& sex, long long id,
                                                   int post) const;
    void setCirclePublishDate(const std::string& sex, long long id, int post,
                              const std::string& value);
};

}  // namespace hl
