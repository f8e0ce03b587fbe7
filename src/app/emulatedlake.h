#pragma once

#include "sonar/lakemodel.h"

#include <QString>

#include <memory>

class EmulatedFrontEnd;
class GpsProcessor;

// The desktop unit's one lake (docs/lake.md): the model the emulated
// front-end sounds at the GPS fix, and the card the first start inserts.
// Host build only.
class EmulatedLake
{
public:
    // In the sandbox once the first start has inserted the card: a card the
    // user pulls later stays out.
    static constexpr const char *insertedMark = "/lake-card.inserted";

    bool load() { return m_model->load(); }
    const LakeModel &model() const { return *m_model; }

    // Makes the front-end sound the lake under the processor's fix.
    void follow(GpsProcessor &gps, EmulatedFrontEnd &frontEnd) const;

    // On the sandbox's first start, with no card in, inserts one holding
    // what `card` holds (the lake's cartridge and its depth logs). True when
    // it inserted the card.
    static bool insertFirstCard(const QString &card);

private:
    // Shared with the front-end, whose sonar thread pings until the program ends.
    std::shared_ptr<LakeModel> m_model = std::make_shared<LakeModel>();
};
