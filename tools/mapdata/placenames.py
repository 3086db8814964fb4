"""The places the map names, from the municipal office list (code4fukui's
localgovjp): every prefectural capital, the designated cities, the other
cities, then towns and villages, each at its office.

Tokyo's 23 wards are one place, 東京, at the metropolitan office; the
wards of a designated city are not named apart from their city."""
import csv

CAPITAL, DESIGNATED, CITY, TOWN, VILLAGE = range(5)
KINDS = ('capital', 'designated city', 'city', 'town', 'village')


def rows(path):
    """The rows of one of localgovjp's lists, by column name."""
    with open(path, encoding='utf-8-sig', newline='') as f:
        return list(csv.DictReader(f))


def is_ward(name):
    """A designated city's ward: its row names the city, a space and the ward."""
    return ' ' in name


def label_text(name):
    """A city is named without its 市 (長岡, さいたま); towns and villages keep 町 and 村."""
    return name[:-1] if name.endswith('市') and len(name) > 1 else name


def places(municipalities_csv, prefectures_csv):
    """[(rank, label, lat, lon), ...] in the order labels are placed: by rank,
    then in the list's own order (municipal code)."""
    capitals = set()
    tokyo = None
    for row in rows(prefectures_csv):
        if row['pref'] == '東京都':
            tokyo = (float(row['lat']), float(row['lng']))
        else:
            capitals.add((row['pref'], row['capital']))
    municipalities = rows(municipalities_csv)
    designated = {r['city'].split(' ')[0] for r in municipalities if is_ward(r['city'])}
    found = [(CAPITAL, '東京', tokyo[0], tokyo[1])]
    for r in municipalities:
        name = r['city']
        if is_ward(name) or (r['pref'] == '東京都' and name.endswith('区')):
            continue
        if (r['pref'], name) in capitals:
            rank = CAPITAL
        elif name in designated:
            rank = DESIGNATED
        elif name.endswith('市'):
            rank = CITY
        elif name.endswith('町'):
            rank = TOWN
        elif name.endswith('村'):
            rank = VILLAGE
        else:
            raise ValueError('not a city, town or village: ' + name)
        found.append((rank, label_text(name), float(r['lat']), float(r['lng'])))
    assert sum(1 for p in found if p[0] == CAPITAL) == 47, 'a capital is missing from the office list'
    return sorted(found, key=lambda p: p[0])
