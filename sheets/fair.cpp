/*
 * Decides how many items each class gives to a version and in what order, and sends a request for
 * rows or classes to the kind's own functions. ClassQuotas uses no randomness, so the counts
 * depend only on the classes and the number of items; ClassSequence then spends the engine on the
 * order alone. The draws of the kinds start from that sequence. The descriptions are built from
 * the same classes, so they follow any change to them.
 */
#include "sheets/fair.h"

#include "sheets/kinds.h"

#include <numeric>
#include <stdexcept>
#include <string>

namespace vx {

// Weights 2, 1, 1 and 5 items give shares 2, 1, 1 with remainders 2, 1, 1, and the spare item goes
// to the first class: 3, 1, 1. If that class holds only 2, it is filled, and the item left over
// goes to the second in another round: 2, 2, 1.
std::vector<int> ClassQuotas(std::span<const ItemClass> classes, int items) {
    std::vector<int> quotas(classes.size(), 0);
    std::vector<bool> full(classes.size(), false);
    int left = items;
    // Each round shares what is left among the classes with room, by weight;
    // a class that cannot take its share is filled and leaves the next round.
    while (left > 0) {
        long long weights = 0;
        for (std::size_t c = 0; c < classes.size(); ++c) {
            if (!full[c])
                weights += classes[c].weight;
        }
        if (weights <= 0)
            throw std::logic_error("the classes of the level hold fewer than " +
                                   std::to_string(items) + " items");
        std::vector<int> share(classes.size(), 0);
        // A remainder of -1 keeps a class out of the extras, either because it is full or because
        // it has had its extra.
        std::vector<long long> remainder(classes.size(), -1);
        int given = 0;
        for (std::size_t c = 0; c < classes.size(); ++c) {
            if (full[c])
                continue;
            const long long exact = static_cast<long long>(left) * classes[c].weight;
            share[c] = static_cast<int>(exact / weights);
            remainder[c] = exact % weights;
            given += share[c];
        }
        // There are fewer extras than classes with a remainder above 0, so `best` is always found.
        for (int extra = left - given; extra > 0; --extra) {
            std::size_t best = classes.size();
            for (std::size_t c = 0; c < classes.size(); ++c) {
                if (remainder[c] >= 0 && (best == classes.size() || remainder[c] > remainder[best]))
                    best = c;
            }
            ++share[best];
            remainder[best] = -1;
        }
        bool overflow = false;
        for (std::size_t c = 0; c < classes.size(); ++c) {
            if (full[c])
                continue;
            const int room = classes[c].capacity - quotas[c];
            // A class filled exactly also leaves the next round, having no room left.
            if (share[c] >= room) {
                overflow = overflow || share[c] > room;
                share[c] = room;
                full[c] = true;
            }
        }
        int placed = 0;
        for (std::size_t c = 0; c < classes.size(); ++c) {
            quotas[c] += share[c];
            placed += share[c];
        }
        left -= placed;
        if (!overflow && left > 0 && placed == 0)
            throw std::logic_error("the classes of the level hold fewer than " +
                                   std::to_string(items) + " items");
    }
    return quotas;
}

std::vector<int> ClassSequence(std::span<const ItemClass> classes, int items, Rng& rng) {
    const std::vector<int> quotas = ClassQuotas(classes, items);
    std::vector<int> sequence;
    sequence.reserve(static_cast<std::size_t>(items));
    for (std::size_t c = 0; c < quotas.size(); ++c)
        sequence.insert(sequence.end(), static_cast<std::size_t>(quotas[c]), static_cast<int>(c));
    for (std::size_t i = sequence.size(); i > 1; --i) {
        const std::size_t j = rng.Below(static_cast<std::uint32_t>(i));
        std::swap(sequence[i - 1], sequence[j]);
    }
    return sequence;
}

std::vector<RowBodies> DrawFairRows(Kind kind, Rng& rng, int level, bool calculator, int items) {
    const KindInfo& info = InfoOf(kind);
    if (!info.drawFair)
        throw std::invalid_argument("the table of primes has no items to draw");
    return info.drawFair(rng, level, calculator, items);
}

FairLevel FairLevelOfKind(const KindInfo& kind, int level, bool calculator) {
    return kind.fairLevel ? kind.fairLevel(level, calculator) : FairLevel{};
}

FairLevel FairLevelOfKind(Kind kind, int level, bool calculator) {
    return FairLevelOfKind(InfoOf(kind), level, calculator);
}

std::string FairLevelDescription(Kind kind, int level) {
    return FairLevelDescription(InfoOf(kind), level);
}

std::string FairLevelDescription(const KindInfo& kind, int level) {
    // Answers with an empty text where a kind's own function would throw for the level.
    if (!IsExercise(kind) || level < kLevelEasy || level > kLevelDeep)
        return {};
    // Asks for the classes with the calculator, whose labels carry the wider bounds; the limit
    // without it is added at the end.
    const FairLevel fair = FairLevelOfKind(kind, level, true);
    std::string text;
    for (const ItemClass& c : fair.classes) {
        if (!text.empty())
            text += " ; ";
        text += c.label;
    }
    if (!fair.handBound.empty()) {
        text += ". Sans calculatrice : ";
        text += fair.handBound;
    }
    return text;
}

} // namespace vx
