#pragma once
// Splitting one large piece of work of the window's thread (building or
// checking a whole race file) over the processor's cores. The caller waits
// until every part is done, so no part runs while the window changes the
// race: the parts only read what they share, and each writes its own output.

#include <QtGlobal>
#include <functional>

// How many parts items are worth splitting into: at most the cores there
// are (and no more than eight), and none smaller than minPerPart items.
int PartsFor(qsizetype items, qsizetype minPerPart);

// Runs body(0) .. body(parts - 1) and returns when all have ended. Part 0
// runs on the calling thread, the others each on a thread of its own; a
// part whose thread cannot be started runs on the calling thread after
// part 0. The exception of the lowest-numbered part that threw is thrown
// again here, once every part has ended.
void RunParts(int parts, const std::function<void(int part)>& body);

// The items of part `part` of `parts`, as [from, to): consecutive, together
// every item once, in order.
struct PartRange {
  qsizetype from = 0;
  qsizetype to = 0;
};
PartRange PartOf(qsizetype items, int parts, int part);
