#pragma once

#include <vector>

class clTireLineObject;

// The tyre marks of every bike of the scene, drawn together once a frame. The effect
// manager owns it; each bike's tyre line registers its ribbon and withdraws it when
// deleted first. Main thread, with the texture table in place.
class clTireLineDrawManager {
public:
    static constexpr int TIRE_LINE_MAX = 9;
    static constexpr const char* TextureName = "sp_ef_tiya.dds";
    static constexpr const char* TEXTURE_DIR = "./data/texture/";

    clTireLineDrawManager();
    ~clTireLineDrawManager();
    clTireLineDrawManager(const clTireLineDrawManager&) = delete;
    clTireLineDrawManager& operator=(const clTireLineDrawManager&) = delete;

    // Borrowed; beyond TIRE_LINE_MAX the ribbon is kept out and never drawn.
    void addTireLine(clTireLineObject* line);
    void removeTireLine(const clTireLineObject* line);
    void draw();

    int getCount() const { return static_cast<int>(m_lines.size()); }

private:
    std::vector<clTireLineObject*> m_lines;
    int m_texture = -1;
};
