#pragma once
// Where the show puts new fixtures on the plan when the caller gives no positions: from a placement point
// that starts at (0, 0) in every show (it is not saved) and moves on 0.5 along x with every fixture; after
// each add without positions the next add starts a new row, 0.5 further along y, at x = 0.

#include <cstddef>
#include <utility>
#include <vector>

class FixturePlacement
{
public:
    using Point = std::pair<double, double>;
    static constexpr double kStep = 0.5;

    // The points of count new fixtures: the given ones in their order, the placement point where none is
    // given (a shorter list is continued from it). Does not move the point on.
    std::vector<Point> Plan(std::size_t count, const std::vector<Point> &given) const;
    // Moves the point on past an add of count fixtures with the given positions, once it was carried out.
    void Commit(std::size_t count, const std::vector<Point> &given);

    Point Next() const { return {mX, mY}; }

private:
    double mX = 0.0;
    double mY = 0.0;
};
