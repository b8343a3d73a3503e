// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/x11/X11WindowList.h"

#include <X11/Xlib.h>
#include <optional>
#include <vector>

// A property's raw value, freed with it.
class PropertyValue {
public:
    PropertyValue(Display* display, Window window, Atom property, Atom type) {
        unsigned long bytesAfter = 0;
        if (XGetWindowProperty(display, window, property, 0, long{WholeProperty}, False, type,
                               &m_type, &m_format, &m_items, &bytesAfter, &m_data) != Success)
            m_data = nullptr;
    }
    ~PropertyValue() {
        if (m_data != nullptr)
            XFree(m_data);
    }
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;

    bool exists() const { return m_data != nullptr && m_type != None; }
    bool is(Atom type, int format) const {
        return exists() && m_type == type && m_format == format;
    }
    Atom type() const { return m_type; }
    int format() const { return m_format; }
    unsigned long items() const { return m_items; }
    const unsigned char* bytes() const { return m_data; }
    // Xlib hands out 32-bit items as longs.
    unsigned long item32(unsigned long index) const {
        return reinterpret_cast<const unsigned long*>(m_data)[index];
    }

private:
    Atom m_type = None;
    int m_format = 0;
    unsigned long m_items = 0;
    unsigned char* m_data = nullptr;
};

// A property of one 32-bit item, such as a window or a number.
inline std::optional<unsigned long> singleItem(Display* display, Window window, Atom property,
                                               Atom type) {
    const PropertyValue value(display, window, property, type);
    if (!value.is(type, 32) || value.items() != 1)
        return std::nullopt;
    return value.item32(0);
}

// The 32-bit items of a property of this type; none when it has another type or format.
inline std::vector<unsigned long> items32(Display* display, Window window, Atom property,
                                          Atom type) {
    const PropertyValue value(display, window, property, type);
    std::vector<unsigned long> items;
    if (value.is(type, 32)) {
        for (unsigned long index = 0; index < value.items(); ++index)
            items.push_back(value.item32(index));
    }
    return items;
}
