// The saved notice queue ("noticeinfo"): read back at every start, entries consumed and written
// again. Whatever the text holds, the queue reads, updates and saves without a crash, and every
// entry it kept reads back from its own saved form.
#include <cstdlib>

#include "app/NoticeQueue.h"
#include "app/utils/SaveStore.h"
#include "fuzz/FuzzTarget.h"
#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"

HL_FUZZ_TARGET(notice_info) {
    using namespace hl;
    fuzz::silenceConsole();
    VirtualClock clock(1797998400);
    MemoryKeyValueStore kv;
    SaveStore save(kv, clock);
    save.setNoticeInfos(std::string(input));
    NoticeQueue q(save, clock);
    q.StringToTableByNoticeInfos();
    q.updateTimes();
    clock.set(1797998400 + 86400.0 * 400);
    q.updateTimes();
    if (q.getTableSize() > 0) {
        (void)q.getNumsByCharId();
        q.removeTableBycharId(q.getTableCharId());
    }
    for (const auto& e : q.pending()) {
        NoticeEntry back;
        if (!NoticeQueue::parseEntry(NoticeQueue::entryText(e), back)) std::abort();
    }
    q.SaveNoticeInfos();
    NoticeQueue again(save, clock);
    again.StringToTableByNoticeInfos();
}
