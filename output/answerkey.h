// The answer key ("Réponses"): every pupil's answers in the order of the
// copy, exercise by exercise, each numbered as the grid numbers it, in a
// block of its own under the pupil's number, name and the part of the code
// that tells the versions apart; the blocks in two columns, several to a
// page, so that marking one copy needs one page held at arm's length.
#pragma once

#include "output/savefile.h"
#include "sheets/evaluation.h"

#include <QString>

#include <functional>
#include <vector>

namespace vx {

// Text in the key is never smaller than this.
inline constexpr qreal kAnswerKeyPoints = 10;

// The key of the versions under the test's `title` into `sink`. False when
// there is no version, `stopped` says so, or the file cannot be made. Needs
// a QGuiApplication (fonts).
bool RenderAnswerKey(const std::vector<TestVersion>& versions, const QString& title, ByteSink& sink,
                     const std::function<bool()>& stopped = {});

} // namespace vx
