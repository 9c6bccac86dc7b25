/*
 * Builds the board's tiles as child objects and keeps pointers to them by column and row for Tile
 * to look up. GenerateInitialGrid lays the first rows, and AddRow pushes them up to make room
 * below. Both store the new height in the preferences.
 */
#include "board/grid_manager.h"

#include "core/save_keys.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/store.h"
#include "units/unit_art.h"

GridManager::GridManager()
    : GameObject("GridManager"), grid1Sprite(TilePicture(true)), grid2Sprite(TilePicture(false))
{
}

GridManager::~GridManager() {}

GameObject* GridManager::MakeTile(int x, int y, bool first)
{
    auto* tile = Instantiate<GameObject>(first ? "Grid1" : "Grid2");
    tile->SetParent(this);
    tile->SetPosition(Vec3(float(x), float(y), 0));
    Sprite& s = tile->AddSprite();
    s.picture = first ? grid1Sprite : grid2Sprite;
    s.sortingOrder = 0;
    return tile;
}

void GridManager::GenerateInitialGrid(int height)
{
    gridHeight = height;
    _gridCells.assign(gridWidth, std::vector<GameObject*>(gridHeight, nullptr));
    for (int y = 0; y < gridHeight; ++y)
        for (int x = 0; x < gridWidth; ++x)
            _gridCells[x][y] = MakeTile(x, y, (x + y) % 2 == 0);
    Prefs().SetInt(SaveKeys::GridHeight, gridHeight);
}

void GridManager::AddRow()
{
    if (gridHeight >= MaxRows)
        return;
    Prefs().SetInt(SaveKeys::GridHeight, gridHeight + 1);
    std::vector<std::vector<GameObject*>> cells(gridWidth, std::vector<GameObject*>(gridHeight + 1, nullptr));
    // The tile at (x, y) is filed under (x, y + 1): with 7 rows, row 6 becomes row 7 and row 0
    // stays empty for the new tiles.
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight && x < int(_gridCells.size()) && y < int(_gridCells[x].size()); ++y)
            cells[x][y + 1] = _gridCells[x][y];
    // This comes before the new row is made, because new tiles are children too and would be
    // lifted with the old ones.
    for (GameObject* child : Children())
        child->SetPosition(child->Position() + Vec3(0, 1, 0));
    // The shifted rows now hold the first tile where x + y is odd; the new bottom row follows them.
    for (int x = 0; x < gridWidth; ++x)
        cells[x][0] = MakeTile(x, 0, x % 2 == 1);
    _gridCells = std::move(cells);
    gridHeight += 1;
}

GameObject* GridManager::Tile(int x, int y) const
{
    // The bounds come from the stored cells, so a lookup before the grid is built gives null.
    if (x < 0 || x >= int(_gridCells.size()) || y < 0 || y >= int(_gridCells[x].size()))
        return nullptr;
    return _gridCells[x][y];
}
