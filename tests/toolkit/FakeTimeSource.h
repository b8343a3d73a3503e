#pragma once

#include "core/TimeSettings.h"

// The regional time settings the test application reads; a test changes the items and counts the
// reads.
class FakeTimeSource : public RegionalTimeSource {
public:
    RegionalTimeItems read() override {
        ++reads;
        return items;
    }
    RegionalTimeItems items;
    int reads = 0;
};
