#pragma once
// The tile grid: gridWidth columns by gridHeight rows, tile (x, y) at world (x, y), the bottom-left
// tile at the origin, laid out as a checkerboard.

#include "platform/bitmap.h"
#include "platform/instance.h"
#include "platform/object.h"

#include <vector>

class GridManager : public GameObject, public SingleInstance<GridManager>
{
public:
    GridManager();
    ~GridManager() override;

    static constexpr int MaxRows = 8;
    int gridWidth = 6;
    int gridHeight = 0;
    // Set once by the boss clear rule; never cleared during a battle.
    bool addRowActivate = false;
    // The checkerboard's two tile pictures; tiles made from then on take them.
    PictureRef grid1Sprite;
    PictureRef grid2Sprite;

    // Builds the tiles and stores the height under "GridHeight".
    void GenerateInitialGrid(int height);
    // One more row at the bottom (up to MaxRows); the tiles above move up by one.
    void AddRow();
    GameObject* Tile(int x, int y) const;

private:
    GameObject* MakeTile(int x, int y, bool first);
    std::vector<std::vector<GameObject*>> _gridCells; // [x][y]
};
