#pragma once
// Print-time estimate of the moves the slicer writes.
#include "standard/Vector3D.h"

#include <vector>

// One planned move of the element planner.
struct TimeElement
{
    double acceleration = 0.0;
    double accelerateUntil = 0.0;
    double decelerateAfter = 0.0;
    double initialSpeed = 0.0;
    double finalSpeed = 0.0;
    double nominalSpeed = 0.0;
    double entrySpeed = 0.0;
    double maxEntrySpeed = 0.0;
    double length = 0.0;
    bool recalculate = false;
    bool nominalLengthFlag = false;
};

class TimeCalc
{
public:
    enum TimeCalcType
    {
        PrintMove = 0,
        TravelMove = 1,
        ZMove = 2
    };

    // Z moves accelerate and brake at this rate, mm/s^2.
    static constexpr double ZAcceleration = 100.0;

    TimeCalc();

    // Seconds of one move from the last point to p at speed mm/s; p becomes
    // the last point. A speed of zero or less gives 0: such a move cannot be
    // timed, and the run refuses those settings before it gets here.
    double Calc(const Vector3D<double> &p, double speed, TimeCalcType type);

    void ResetCalc();
    double GetTime();
    static void CalcTrapezoid(TimeElement &element, double entryFactor, double exitFactor);

    const Vector3D<double> &lastPoint() const { return m_last; }
    void setLastPoint(const Vector3D<double> &p) { m_last = p; }

private:
    std::vector<TimeElement> m_elements;
    Vector3D<double> m_last;
};

// The estimator of the running slice; created at its start, deleted at its end.
extern TimeCalc *timeCalculator;
