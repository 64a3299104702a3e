/*
 * Keeps two logs of drawing steps, each with the current round and the one before. RepeatLog
 * gathers blits until Read, which tests them for overlap and swaps them into last_; Repeats
 * compares each new blit with the one at the same position there. RowChanges files steps under the
 * rows they touched, and Take compares the rows before swapping frames. Both checks read the round
 * just ended, so they must run before the swap.
 */
#include "platform/pictures/draw_log.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace salvo::platform {

uint64_t NewDrawingId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool RepeatLog::Repeats(const DrawRecord& blit, int32_t w, int32_t h) {
    // The 65th blit is not stored, so this round cannot be the model for the next one either.
    if (now_.size() >= kMaxBlits) {
        spoilt_ = true;
        matching_ = false;
        return false;
    }
    const size_t index = now_.size();
    now_.push_back(blit);
    nowAreas_.push_back({blit.x, blit.y, blit.x + w, blit.y + h});
    matching_ = matching_ && lastUsable_ && index < last_.size() && last_[index] == blit;
    return matching_;
}

void RepeatLog::OtherChange() {
    spoilt_ = true;
    matching_ = false;
}

void RepeatLog::Read() {
    lastUsable_ = !spoilt_ && Disjoint();
    std::swap(last_, now_);
    now_.clear();
    nowAreas_.clear();
    // An empty round matches the start of last_. If last_ is empty too, the size test in Repeats
    // turns the first blit down.
    matching_ = lastUsable_;
    spoilt_ = false;
}

bool RepeatLog::Disjoint() const {
    for (size_t i = 0; i < nowAreas_.size(); ++i)
        for (size_t j = i + 1; j < nowAreas_.size(); ++j) {
            const Area& a = nowAreas_[i];
            const Area& b = nowAreas_[j];
            // Touching edges are no overlap: spans 0 to 32 and 32 to 64 fail at 32 < 32.
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                return false;
        }
    return true;
}

RowChanges::RowChanges(int height) {
    now_.rows.resize(static_cast<size_t>(height));
    last_.rows.resize(static_cast<size_t>(height));
}

void RowChanges::Note(const DrawRecord& step, int top, int bottom, bool paints, bool wholeRows) {
    top = std::max(top, 0);
    bottom = std::min(bottom, static_cast<int>(now_.rows.size()));
    if (top >= bottom) return;
    const auto index = static_cast<uint32_t>(now_.steps.size());
    now_.steps.push_back(step);
    for (int y = top; y < bottom; ++y) {
        Row& row = now_.rows[static_cast<size_t>(y)];
        if (wholeRows) {
            // The position this step is about to take, so that Same compares the covering step as
            // well.
            row.cover = row.steps.size();
            row.covered = true;
            row.blended = false;
        } else if (!paints) {
            row.blended = true;
        }
        row.steps.push_back(index);
    }
}

bool RowChanges::Same(const Row& now, const Row& last) const {
    // Over a row set whole, the pixels follow from the steps since: compare those. Without
    // one, the row is what the steps made of the last frame's row, which they had made too:
    // the same as long as every step paints.
    const size_t from = now.covered ? now.cover : 0;
    const size_t lastFrom = last.covered ? last.cover : 0;
    if (!now.covered && now.blended) return false;
    // With 3 steps and cover 1 now, and 2 steps and cover 0 last time, both sides leave 2 steps to
    // compare.
    if (now.steps.size() - from != last.steps.size() - lastFrom) return false;
    for (size_t i = 0; i < now.steps.size() - from; ++i)
        if (!(now_.steps[now.steps[from + i]] == last_.steps[last.steps[lastFrom + i]]))
            return false;
    return true;
}

void RowChanges::Take(std::vector<uint8_t>& mayDiffer) {
    mayDiffer.assign(now_.rows.size(), 1);
    if (known_)
        for (size_t y = 0; y < now_.rows.size(); ++y)
            mayDiffer[y] = Same(now_.rows[y], last_.rows[y]) ? 0 : 1;
    std::swap(now_, last_);
    now_.steps.clear();
    for (Row& row : now_.rows) row.Clear();
    known_ = true;
}

}  // namespace salvo::platform
