// What was drawn on a picture, kept so that work whose result is already there can be left
// out: a blit that repeats itself on a picture nobody touched since, and the rows of the
// screen that the pass drew exactly as the pass before.
//
// Both rest on one fact: painting (setting pixels to values that depend only on the sources)
// twice in a row with the same sources gives what painting once gave. Text is blended with
// what lies under it, so it counts as painting only over a row painted whole before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures/rect.h"

namespace salvo::platform {

/// A new number for a picture or a font, never given out before in this process.
uint64_t NewDrawingId();

/// One drawing step on a picture.
struct DrawRecord {
    enum class Kind : uint8_t { Blit, Fill, Pixel, Stretch, Text };
    Kind kind = Kind::Blit;
    uint64_t source = 0;   ///< the source picture's or font's id; a fill's or pixel's colour
    uint64_t version = 0;  ///< the source's version (every change of its pixels makes a new one)
    Rect from;             ///< the source rectangle; a stretch's destination size
    int32_t x = 0;         ///< where it went
    int32_t y = 0;
    std::string text;  ///< what a text step wrote
    friend bool operator==(const DrawRecord&, const DrawRecord&) = default;
};

/// The blits on one picture since it was last read, and those of the time before that. When a
/// picture is composed again exactly as last time (the ground under a camera at rest), each
/// blit finds its pixels still in place.
class RepeatLog {
  public:
    /// Notes a blit of `w` x `h` at (x, y); true when it may be left out: the blits so far
    /// repeat those of last time in order, this one too, and last time's blits did not
    /// overlap, so nothing has covered what this one drew then.
    bool Repeats(const DrawRecord& blit, int32_t w, int32_t h);
    /// Any other change of the picture: nothing before it may be relied on.
    void OtherChange();
    /// The picture is read: what was drawn since becomes "last time".
    void Read();

  private:
    struct Area {
        int32_t left, top, right, bottom;
    };
    static constexpr size_t kMaxBlits = 64;  ///< more than a composed picture takes (30 tiles)
    bool Disjoint() const;

    std::vector<DrawRecord> last_, now_;
    std::vector<Area> nowAreas_;
    bool lastUsable_ = false;  ///< last_ is a whole time between reads, and no blits overlapped
    bool matching_ = false;    ///< now_ so far equals the start of last_, nothing else happened
    bool spoilt_ = false;      ///< now_ is not the whole story of this time
};

/// The drawing steps on the screen's picture in one frame, row by row, compared with the
/// frame before: the rows whose steps are the same hold the same pixels.
class RowChanges {
  public:
    explicit RowChanges(int height);
    /// A step that changed rows [top, bottom). `paints`: its pixels depend only on its source;
    /// `wholeRows`: it set every pixel of those rows.
    void Note(const DrawRecord& step, int top, int bottom, bool paints, bool wholeRows);
    /// Sets `mayDiffer` (one flag a row) for the rows that may differ from the frame of the
    /// last call, and starts the next frame. Before a first call every row may differ.
    void Take(std::vector<uint8_t>& mayDiffer);
    /// The picture changed in a way that was not noted: every row may differ next time.
    void Forget() { known_ = false; }

  private:
    struct Row {
        std::vector<uint32_t> steps;  ///< indexes into the frame's steps, in order
        size_t cover = 0;             ///< position in `steps` of the last step that set it whole
        bool covered = false;
        bool blended = false;  ///< a step not painting since the last whole-row step
        void Clear() {
            steps.clear();
            cover = 0;
            covered = blended = false;
        }
    };
    struct Frame {
        std::vector<DrawRecord> steps;
        std::vector<Row> rows;
    };
    bool Same(const Row& now, const Row& last) const;

    Frame now_, last_;
    bool known_ = false;  ///< last_ describes the frame of the last Take
};

}  // namespace salvo::platform
