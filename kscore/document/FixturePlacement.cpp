/*
 * Lays new fixtures out in a row from a running point: Plan works on a copy of it, and Commit
 * moves the point itself.
 */
#include "kscore/document/FixturePlacement.h"

std::vector<FixturePlacement::Point> FixturePlacement::Plan(std::size_t count,
                                                            const std::vector<Point> &given) const
{
    std::vector<Point> points;
    points.reserve(count);
    double x = mX;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i < given.size())
        {
            points.push_back(given[i]);
            continue;
        }
        points.emplace_back(x, mY);
        x += kStep;
    }
    return points;
}

void FixturePlacement::Commit(std::size_t count, const std::vector<Point> &given)
{
    if (given.empty())
    {
        // A new row for the next add.
        mX = 0.0;
        mY += kStep;
        return;
    }
    // Steps once for each point Plan made up: three given of five move mX by 1.0, a full list by
    // nothing.
    for (std::size_t i = given.size(); i < count; ++i)
        mX += kStep;
}
