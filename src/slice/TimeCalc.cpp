/*
 * Estimates print time in two independent ways. One times a single move from the last position it
 * was given; the other plans entry speeds over a queue of elements and adds up their acceleration,
 * cruise and braking times. The queue is planned backward, then forward, and only then turned into
 * speed profiles, because each profile needs the final entry speed of its successor.
 */
#include "slice/TimeCalc.h"

#include <algorithm>
#include <cmath>

TimeCalc *timeCalculator = nullptr;

TimeCalc::TimeCalc() = default;

double TimeCalc::Calc(const Vector3D<double> &p, double speed, TimeCalcType type)
{
    double t = 0.0;
    if (speed > 0.0) {
        if (type == ZMove) {
            // Trapezoid along Z: accelerate to the speed, cruise, brake.
            const double a = ZAcceleration;
            const double c = std::fabs(p.z - m_last.z);
            double d = speed * speed / (2.0 * a);
            // What is left for cruising after equal distances for speeding up and braking. At
            // speed 10 and acceleration 100 each takes 0.5, so a move of 3 cruises for 2.
            double e = c - 2.0 * d;
            double peakSquared = speed * speed;
            // Too short to reach the speed: each half of the move gets one ramp, and the peak
            // follows from v^2 = 2 * a * d.
            if (e < 0.0) {
                d = c / 2.0;
                e = 0.0;
                peakSquared = 2.0 * a * d;
            }
            t = std::sqrt(peakSquared) / a + e / speed + std::sqrt(2.0 * a * (c - d - e) + speed * speed) / a;
        } else {
            const double dx = p.x - m_last.x;
            const double dy = p.y - m_last.y;
            t = std::sqrt(dx * dx + dy * dy) / speed;
        }
    }
    // Updated even when the speed is not positive and the time is 0, so the next move is measured
    // from the right place.
    m_last = p;
    return t;
}

void TimeCalc::ResetCalc()
{
    m_elements.clear();
    m_last = Vector3D<double>();
}

void TimeCalc::CalcTrapezoid(TimeElement &element, double entryFactor, double exitFactor)
{
    const double initial = entryFactor * element.nominalSpeed;
    const double final = exitFactor * element.nominalSpeed;
    const double a = element.acceleration;
    double accelerate = 0.0;
    double plateau = element.length;
    if (a != 0.0) {
        accelerate = (element.nominalSpeed * element.nominalSpeed - initial * initial) / (2.0 * a);
        const double decelerate = (final * final - element.nominalSpeed * element.nominalSpeed) / (-2.0 * a);
        plateau = element.length - accelerate - decelerate;
        // The ramps overlap, so the peak lies where they meet. With nominal speed 100,
        // acceleration 1000, length 4, initial speed 20 and final speed 40, the ramps need 4.8 +
        // 4.2; the meeting point is (8000 - 400 + 1600) / 4000 = 2.3. Clamping keeps it within the
        // element.
        if (plateau < 0.0) {
            accelerate = std::max(0.0, (2.0 * a * element.length - initial * initial + final * final) / (4.0 * a));
            accelerate = std::min(accelerate, element.length);
            plateau = 0.0;
        }
    }
    element.accelerateUntil = accelerate;
    element.initialSpeed = initial;
    element.finalSpeed = final;
    element.decelerateAfter = accelerate + plateau;
}

double TimeCalc::GetTime()
{
    const size_t n = m_elements.size();
    if (n == 0)
        return 0.0;
    // Backward pass: an element may enter no faster than it can brake to the
    // next element's entry speed over its own length.
    for (size_t i = n; i-- > 0;) {
        TimeElement &cur = m_elements[i];
        // Such an element keeps its entry speed here, except for the last one, which is always
        // planned against a following speed of 0.
        if (cur.nominalLengthFlag && i + 1 < n)
            continue;
        const double nextEntry = i + 1 < n ? m_elements[i + 1].entrySpeed : 0.0;
        const double limit = std::sqrt(nextEntry * nextEntry + 2.0 * cur.acceleration * cur.length);
        const double entry = std::min(cur.maxEntrySpeed, limit);
        if (entry != cur.entrySpeed) {
            cur.entrySpeed = entry;
            cur.recalculate = true;
        }
    }
    // Forward pass: an element may enter no faster than the previous one can
    // accelerate to over its length.
    for (size_t i = 1; i < n; ++i) {
        const TimeElement &prev = m_elements[i - 1];
        TimeElement &cur = m_elements[i];
        // Reads an entry speed this pass may just have lowered, so a slow element limits all those
        // after it in turn.
        const double limit = std::sqrt(prev.entrySpeed * prev.entrySpeed + 2.0 * prev.acceleration * prev.length);
        if (limit < cur.entrySpeed) {
            cur.entrySpeed = limit;
            cur.recalculate = true;
        }
    }
    // Recompute every flagged element and the one before it.
    for (size_t i = 0; i < n; ++i) {
        // An element's exit speed is its successor's entry speed, so a change there makes this
        // profile stale too.
        const bool next = i + 1 < n && m_elements[i + 1].recalculate;
        if (!m_elements[i].recalculate && !next)
            continue;
        TimeElement &cur = m_elements[i];
        // Avoids dividing by zero below; the element keeps the profile it had.
        if (cur.nominalSpeed <= 0.0)
            continue;
        const double exitSpeed = i + 1 < n ? m_elements[i + 1].entrySpeed : 0.05 * cur.nominalSpeed;
        CalcTrapezoid(cur, cur.entrySpeed / cur.nominalSpeed, exitSpeed / cur.nominalSpeed);
    }
    for (TimeElement &e : m_elements)
        e.recalculate = false;

    double total = 0.0;
    for (const TimeElement &e : m_elements) {
        const double a = e.acceleration;
        if (a > 0.0) {
            // Time to cover a distance s from speed v is (sqrt(v^2 + 2as) - v) / a. Braking is
            // timed as the same ramp run backwards from the final speed: in the example above,
            // about 0.051 and 0.031.
            total += (std::sqrt(e.initialSpeed * e.initialSpeed + 2.0 * a * e.accelerateUntil) - e.initialSpeed) / a;
            total +=
                (std::sqrt(e.finalSpeed * e.finalSpeed + 2.0 * a * (e.length - e.decelerateAfter)) - e.finalSpeed) / a;
        }
        if (e.nominalSpeed > 0.0)
            total += (e.decelerateAfter - e.accelerateUntil) / e.nominalSpeed;
    }
    return total;
}
