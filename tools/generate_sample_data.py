#!/usr/bin/env python3
"""Writes the invented sample reference data of ZUVA.

Output: data/master/<Tabelle>.tsv (the tables of ZUVA_Master.db) and data/example/*.tsv (the
example dataset). The figures are samples in the magnitudes typical for Austrian municipalities
of the 2010s, not official statistics. The script is deterministic: every run writes
byte-identical files, so a diff shows exactly what a change of the script changed.

Usage: python3 tools/generate_sample_data.py   (from any folder; Python 3 standard library only)
"""

import math
import random
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MASTER_DIR = ROOT / "data" / "master"
EXAMPLE_DIR = ROOT / "data" / "example"
USER_TABLES_CPP = ROOT / "src" / "store" / "UserTables.cpp"

SEED = 20150101
YEARS = range(1, 21)
AGES = range(0, 96)  # age 95 stands for "95 and older"
TYPES = ("EFHg", "EFHk", "RHg", "RHk", "GWB")
YEAR_COLUMNS = [f"Jahr{y}" for y in YEARS]

# Inputs of the dataset table that carry no preset combo in the editor: the municipality number,
# the areas derived from the shares, the computed subsidies and the header's reference year
# (whose single FeldWerte row is the reference year of the calculation).
NO_PRESET = {
    "PG", "Bezugsjahr", "bgFlGrünflächen", "bgFlVerkehrsflächen", "bgFlBaulandNetto",
    "auGemFörderungAufschl", "auGemFörderungKanalSchmutz", "auGemFörderungKanalMisch",
    "auGemFörderungWasser",
}

REFERENCE_YEAR = 2015


# ---------------------------------------------------------------------------------------------
# Formatting and writing

def num(value, decimals=0):
    """A number as the .tsv files hold it: '.' as decimal point, no thousands separator,
    no trailing zeros, integers without a decimal point."""
    if isinstance(value, bool):
        raise TypeError("bool is not a number here")
    if isinstance(value, int):
        return str(value)
    text = f"{value:.{decimals}f}"
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def cell(value):
    if value is None:
        return ""
    if isinstance(value, str):
        if "\t" in value or "\n" in value or "\r" in value:
            raise ValueError(f"Text mit Tabulator oder Zeilenumbruch: {value!r}")
        return value
    return num(value, 10)


def write_tsv(path, header, rows):
    lines = ["\t".join(header)]
    for row in rows:
        if len(row) != len(header):
            raise ValueError(f"{path.name}: Zeile mit {len(row)} statt {len(header)} Werten")
        lines.append("\t".join(cell(v) for v in row))
    path.write_text("\n".join(lines) + "\n", encoding="utf-8", newline="\n")


def gauss(x, mu, sigma):
    return math.exp(-0.5 * ((x - mu) / sigma) ** 2)


# ---------------------------------------------------------------------------------------------
# Columns of the dataset table, read from the store so that presets and example follow it

def zuva_columns():
    source = USER_TABLES_CPP.read_text(encoding="utf-8")
    start = source.index("zuvaColumns()")
    end = source.index("return columns;", start)
    columns = re.findall(r'\{"([^"]+)",\s*"(INTEGER|DOUBLE|TEXT)"\}', source[start:end])
    if len(columns) < 100:
        sys.exit(f"Spaltenliste in {USER_TABLES_CPP} nicht gefunden")
    return columns


# ---------------------------------------------------------------------------------------------
# Municipalities

DISTRICTS = ("Musterbezirk Nord", "Musterbezirk Mitte", "Musterbezirk Süd")

MUNICIPALITY_NAMES = (
    ("Ebenreith", "Lindachtal", "Mühlbrunn", "Haselbach am Anger", "Sankt Veitsberg",
     "Obermoos", "Unterwaldau", "Kirchberg an der Lunz", "Grünwiesen", "Steinfeld am Rain"),
    ("Brunnstadt", "Rosenau am Hang", "Weidendorf", "Tannhofen", "Bründlbach",
     "Altenfurt", "Hohenwart am Kogel", "Eichenreith", "Seeham am Moorsee", "Pramberg"),
    ("Sonnleiten", "Feldbrunn", "Lichtenau im Tal", "Moosreith", "Schönau am Bach",
     "Fuchsenwald", "Birkenstein", "Neumarkt am Bühel", "Ulrichsdorf", "Ennswiesen"),
)


def mortality(age):
    """Yearly probability of death, roughly the Austrian life table of the 2010s."""
    if age == 0:
        return 0.0035
    return min(0.00012 + 0.000028 * math.exp(0.098 * age), 0.45)


def survivors():
    alive, result = 1.0, []
    for age in AGES:
        result.append(alive)
        alive *= 1.0 - mortality(age)
    return result


def start_population(inhabitants, young_adult_loss, family_share):
    """Residents by age in forecast year 1: baby-boom cohorts in their fifties, the war gap near
    70, small cohorts of children; rural places lose young adults, suburbs gain families."""
    alive = survivors()
    shape = []
    for age in AGES:
        cohort = 0.82 + 0.5 * gauss(age, 53, 8) + 0.12 * gauss(age, 27, 6) - 0.12 * gauss(age, 70, 2.5)
        local = (1.0 - young_adult_loss * gauss(age, 26, 5)
                 + family_share * (gauss(age, 8, 5) + gauss(age, 39, 7)))
        shape.append(alive[age] * cohort * local)
    shape[95] *= 2.5  # the open age group 95+
    scale = inhabitants / sum(shape)
    return [v * scale for v in shape]


def project_population(start, migration_rate):
    """Cohort projection: ageing with mortality, births of women 15-44, net migration mostly of
    young adults and young families."""
    weights = [gauss(a, 27, 6) + 0.35 * gauss(a, 4, 4) + 0.15 * gauss(a, 40, 10) for a in AGES]
    weight_sum = sum(weights)
    # Births per woman aged 15-44 as they produced the youngest cohort of year 1, so that the
    # forecast continues the start without a jump.
    fertility = start[0] / (0.5 * sum(start[15:45]))
    years = [start]
    for _ in range(len(YEARS) - 1):
        prev = years[-1]
        total = sum(prev)
        nxt = [0.0] * len(AGES)
        for age in range(1, len(AGES)):
            nxt[age] = prev[age - 1] * (1.0 - mortality(age - 1))
        nxt[95] += prev[95] * (1.0 - mortality(95))
        nxt[0] = 0.5 * sum(prev[15:45]) * fertility
        migration = migration_rate * total
        nxt = [max(0.0, v + migration * w / weight_sum) for v, w in zip(nxt, weights)]
        years.append(nxt)
    return years


def municipalities(rng):
    result = []
    for district_index, names in enumerate(MUNICIPALITY_NAMES):
        for index, name in enumerate(names):
            pg = 40101 + district_index * 100 + index
            if name == "Brunnstadt":
                inhabitants = 16400  # the district town
            elif name == "Sonnleiten":
                inhabitants = 4210  # the example's municipality: a growing market town
            else:
                inhabitants = int(round(math.exp(rng.uniform(math.log(1000), math.log(9000))), -1))
            result.append({
                "pg": pg,
                "name": name,
                "district": DISTRICTS[district_index],
                "inhabitants": inhabitants,
                "young_adult_loss": rng.uniform(0.0, 0.3),
                "family_share": rng.uniform(0.0, 0.15),
                "migration_rate": rng.uniform(-0.001, 0.009),
            })
    return result


def population_tables(places):
    pg_rows, bvb_rows = [], []
    for place in places:
        start = start_population(place["inhabitants"], place["young_adult_loss"], place["family_share"])
        years = project_population(start, place["migration_rate"])
        pg_rows.append([place["pg"], place["name"], place["district"], int(round(sum(start)))])
        for age in AGES:
            bvb_rows.append([place["pg"], age] + [num(years[y][age], 2) for y in range(len(YEARS))])
    return pg_rows, bvb_rows


# ---------------------------------------------------------------------------------------------
# Residents per housing unit by building type, age and forecast year

# Households moving into a new unit: (persons, mean age, spread) of adults, children and older
# residents, and the yearly share of units whose household is replaced by a newly moving one.
HOUSEHOLDS = {
    "EFHg": {"adults": (1.92, 37, 5.5), "children": (1.45, 6.0, 4.0), "older": (0.06, 66, 6), "turnover": 0.015},
    "EFHk": {"adults": (1.90, 35, 5.5), "children": (1.25, 5.0, 3.8), "older": (0.05, 66, 6), "turnover": 0.02},
    "RHg": {"adults": (1.88, 34, 5.5), "children": (1.15, 4.5, 3.5), "older": (0.04, 66, 6), "turnover": 0.025},
    "RHk": {"adults": (1.85, 32, 5.5), "children": (0.90, 3.5, 3.2), "older": (0.03, 66, 6), "turnover": 0.03},
    "GWB": {"adults": (1.45, 30, 7.5), "children": (0.42, 3.0, 3.5), "older": (0.18, 68, 9), "turnover": 0.08},
}


def spread(persons, mean, sigma, low, high):
    weights = [gauss(a, mean, sigma) if low <= a <= high else 0.0 for a in AGES]
    total = sum(weights)
    return [persons * w / total for w in weights]


def leaving_home(age):
    """Yearly share of grown-up children who move out."""
    if 19 <= age <= 28:
        return 0.14
    if 17 <= age <= 32:
        return 0.05
    return 0.0


def unit_profiles(household):
    adults = [a + o for a, o in zip(spread(*household["adults"], 20, 60), spread(*household["older"], 55, 92))]
    children = spread(*household["children"], 0, 17)
    first_adults, first_children = adults, children
    turnover = household["turnover"]
    profiles = [[a + c for a, c in zip(adults, children)]]
    for _ in range(len(YEARS) - 1):
        births = sum(adults[a] * 0.5 * 0.11 * gauss(a, 31, 4.5) for a in range(15, 46))
        new_adults = [0.0] * len(AGES)
        new_children = [0.0] * len(AGES)
        for age in range(1, len(AGES)):
            survival = 1.0 - mortality(age - 1)
            new_adults[age] = adults[age - 1] * survival
            new_children[age] = children[age - 1] * survival * (1.0 - leaving_home(age))
        new_adults[95] += adults[95] * (1.0 - mortality(95))
        new_children[0] = births
        adults = [(1 - turnover) * v + turnover * f for v, f in zip(new_adults, first_adults)]
        children = [(1 - turnover) * v + turnover * f for v, f in zip(new_children, first_children)]
        profiles.append([a + c for a, c in zip(adults, children)])
    return profiles


def building_type_rows():
    rows = []
    for typ in TYPES:
        profiles = unit_profiles(HOUSEHOLDS[typ])
        for age in AGES:
            rows.append([typ, age] + [num(profiles[y][age], 4) for y in range(len(YEARS))])
    return rows


# ---------------------------------------------------------------------------------------------
# Fiscal equalisation and levies, € per additional resident; reductions in percent and €

def yearly(base, growth, decimals):
    return [num(base * (1.0 + growth) ** (y - 1), decimals) for y in YEARS]


def fiscal_tables(places, rng):
    tables = {name: [] for name in (
        "FA_Ertragsanteile", "FA_Sekundäre_Transfers", "FA_Ertragsanteile_Red",
        "FA_Ertragsanteile_Red_Max", "FA_Sekundäre_Transfers_Red", "FA_Sekundäre_Transfers_Red_Max",
        "Umlage_Jugendwohlfahrt", "Umlage_Sozialhilfe", "Umlage_QVKAS")}
    for place in places:
        pg = place["pg"]
        # Larger municipalities receive more per resident (graded population key).
        size = math.log(place["inhabitants"] / 1000) / math.log(20)
        tables["FA_Ertragsanteile"].append([pg] + yearly(800 + 130 * size + rng.uniform(0, 20), rng.uniform(0.006, 0.012), 2))
        tables["FA_Sekundäre_Transfers"].append([pg] + yearly(rng.uniform(35, 110), rng.uniform(0.005, 0.015), 2))
        tables["Umlage_Jugendwohlfahrt"].append([pg] + yearly(rng.uniform(32, 52), rng.uniform(0.008, 0.014), 2))
        tables["Umlage_Sozialhilfe"].append([pg] + yearly(rng.uniform(125, 170), rng.uniform(0.01, 0.02), 2))
        tables["Umlage_QVKAS"].append([pg] + yearly(rng.uniform(155, 210), rng.uniform(0.01, 0.018), 2))
        # Reductions through additional property tax: a flat percentage, capped per year.
        red_fa = rng.choice((0, 8, 10, 12, 15, 18))
        red_st = rng.choice((0, 2, 4, 5, 8, 10))
        tables["FA_Ertragsanteile_Red"].append([pg] + [num(red_fa)] * len(YEARS))
        tables["FA_Sekundäre_Transfers_Red"].append([pg] + [num(red_st)] * len(YEARS))
        tables["FA_Ertragsanteile_Red_Max"].append([pg] + yearly(rng.uniform(2500, 5000), 0.01, 0))
        tables["FA_Sekundäre_Transfers_Red_Max"].append([pg] + yearly(rng.uniform(1000, 2500), 0.01, 0))
    return tables


# ---------------------------------------------------------------------------------------------
# Result types with their split over the cost bearers, percent

RESULT_TYPES = [
    # Typ, Gemeinde, Gebührenpflichtige, Land, sonstige
    ("öffentliches Gut", 85, 0, 15, 0),
    ("Kanal", 15, 70, 5, 10),
    ("Wasser", 15, 75, 5, 5),
    ("sonstige Leitungen", 10, 0, 0, 90),
    ("Finanzausgleich", 100, 0, 0, 0),
    ("soz. Infrastruktur Erhaltung", 65, 5, 30, 0),
]


# ---------------------------------------------------------------------------------------------
# Settlement presets: percent of each type's housing units completed per forecast year

def padded(values):
    return list(values) + [0] * (len(YEARS) - len(values))


SETTLEMENT = {
    "mit_Mobilisierung": {
        "EFHg": padded((8, 18, 20, 18, 14, 10, 7, 5)),
        "EFHk": padded((10, 20, 20, 17, 13, 9, 6, 5)),
        "RHg": padded((0, 25, 25, 20, 15, 10, 5)),
        "RHk": padded((0, 30, 30, 20, 10, 10)),
        "GWB": padded((0, 40, 0, 30, 0, 30)),
    },
    "ohne_Mobilisierung": {
        "EFHg": padded((2, 5, 6, 6, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 4, 3, 3, 3, 2, 2)),
        "EFHk": padded((3, 6, 6, 6, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2)),
        "RHg": padded((0, 10, 10, 8, 6, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 2)),
        "RHk": padded((0, 12, 12, 10, 8, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2)),
        "GWB": padded((0, 20, 0, 0, 0, 0, 20, 0, 0, 0, 0, 15, 0, 0, 0, 0, 15)),
    },
    "leer": {typ: padded(()) for typ in TYPES},
}


# ---------------------------------------------------------------------------------------------
# Preset values of the editor's inputs (FeldWerte); the entry marked True is the default

def lengths(default, none_text="keine Leitung"):
    values = ((none_text, 0), ("kleines Gebiet (ca. 1 ha)", 250),
              ("mittleres Gebiet (ca. 3 ha)", 750), ("großes Gebiet (ca. 5 ha)", 1250))
    return [(text, value, value == default) for text, value in values]


def connection_lengths(default, none_text="keine Leitung"):
    values = ((none_text, 0), ("kurz (100 m)", 100), ("mittel (200 m)", 200), ("lang (400 m)", 400))
    return [(text, value, value == default) for text, value in values]


def low_mid_high(low, mid, high, unit=""):
    suffix = f" ({unit})" if unit else ""
    return [(f"niedrig{suffix}", low, False), (f"mittel{suffix}", mid, True), (f"hoch{suffix}", high, False)]


def own_funds_construction():
    return [("gering (20 %)", 20, False), ("mittel (40 %)", 40, True), ("hoch (60 %)", 60, False)]


def own_funds_maintenance():
    return [("teilweise (50 %)", 50, False), ("überwiegend (75 %)", 75, False),
            ("vollständig aus dem Haushalt (100 %)", 100, True)]


def subsidy_share():
    return [("keine Förderung", 0, True), ("Förderung 15 %", 15, False), ("Förderung 30 %", 30, False)]


def tax_base_number(default):
    values = (("ermäßigt (0,5 ‰)", 0.5), ("Einfamilienhaus (1 ‰)", 1), ("allgemein (2 ‰)", 2))
    return [(text, value, value == default) for text, value in values]


ZUVA_PRESETS = {
    # Fläche
    "bgFlBaulandBrutto": [("Baulücke (0,5 ha)", 5000, False), ("kleines Baugebiet (1 ha)", 10000, False),
                          ("mittleres Baugebiet (3 ha)", 30000, True), ("großes Baugebiet (5 ha)", 50000, False)],
    "bgAntGrünflächen": [("gering (5 %)", 5, False), ("mittel (10 %)", 10, True), ("hoch (15 %)", 15, False)],
    "bgAntVerkehrsflächen": [("Stichstraßen (10 %)", 10, False), ("Wohnstraßennetz (15 %)", 15, True),
                             ("mit Sammelstraße (20 %)", 20, False)],
    # Building types
    "bgNutzFl_EFHg": low_mid_high(140, 160, 180),
    "bgNutzFl_EFHk": low_mid_high(100, 115, 130),
    "bgNutzFl_RHg": low_mid_high(110, 125, 140),
    "bgNutzFl_RHk": low_mid_high(80, 90, 100),
    "bgNutzFl_GWB": [("Kleinwohnung", 60, False), ("Familienwohnung klein", 70, True),
                     ("Familienwohnung groß", 85, False)],
    "bgBebDichte_GWB": [("locker (60 %)", 60, False), ("mittel (80 %)", 80, True),
                        ("dicht (100 %)", 100, False), ("sehr dicht (150 %)", 150, False)],
    "bgGstFl_EFHg": low_mid_high(700, 850, 1000),
    "bgGstFl_EFHk": low_mid_high(400, 500, 600),
    "bgGstFl_RHg": low_mid_high(300, 350, 400),
    "bgGstFl_RHk": low_mid_high(200, 250, 300),
    "bgGstFl_GWB": low_mid_high(150, 200, 250),
    "bgWandstärke": [("Holzbau (0,30 m)", 0.3, False), ("Massivbau (0,40 m)", 0.4, True),
                     ("Massivbau mit Wärmedämmung (0,50 m)", 0.5, False)],
    # Innenerschließung
    "ifFaktorLeitungslängen": [("kompakte Erschließung", 0.015, False), ("übliche Erschließung", 0.025, True),
                               ("aufwendige Erschließung", 0.035, False)],
    "ifLfmKanalStrEntwässerung": lengths(0, "keine (Trennsystem)"),
    "ifLfmWasserleitung": lengths(750),
    "ifLfmKanalTrennsystem": lengths(750, "kein Trennsystem"),
    "ifLfmKanalMischsystem": lengths(0, "kein Mischsystem"),
    "ifLfmStraßenbeleuchtung": lengths(750, "keine Beleuchtung"),
    "ifLfmStromleitung": lengths(750),
    "ifLfmDatenleitung": lengths(750),
    "ifLfmGasleitung": lengths(750, "keine Gasversorgung"),
    "ifLfmNahwärme": lengths(0, "keine Nahwärme"),
    "ifOberflächeInJahr": [("im 2. Jahr", 2, False), ("im 3. Jahr", 3, True), ("im 4. Jahr", 4, False),
                           ("im 5. Jahr", 5, False)],
    # Außenerschließung
    "ifFlAnschlStraße": [("keine Anschlussstraße", 0, False), ("100 m × 7 m", 700, False),
                         ("200 m × 7 m", 1400, True), ("400 m × 7 m", 2800, False)],
    "ifLfmAnschlKanalStrEntwässerung": connection_lengths(0, "keine (Trennsystem)"),
    "ifLfmAnschlWasserleitung": connection_lengths(200),
    "ifLfmAnschlKanalTrennsystem": connection_lengths(200, "kein Trennsystem"),
    "ifLfmAnschlKanalMischsystem": connection_lengths(0, "kein Mischsystem"),
    "ifLfmAnschlStraßenbeleuchtung": connection_lengths(200, "keine Beleuchtung"),
    "ifLfmAnschlStromleitung": connection_lengths(200),
    "ifLfmAnschlDatenleitung": connection_lengths(200),
    "ifLfmAnschlGasleitung": connection_lengths(200, "keine Gasversorgung"),
    "ifLfmAnschlNahwärme": connection_lengths(0, "keine Nahwärme"),
    "ifAnschlOberflächeInJahr": [("im 1. Jahr", 1, False), ("im 2. Jahr", 2, True), ("im 3. Jahr", 3, False)],
    # Unit costs: construction € per m² or running metre, maintenance € per unit and year
    "ifKoErStraßeUnterbau": [("einfacher Aufbau", 50, False), ("Wohnstraße 6 m, frostsicher", 70, True),
                             ("Sammelstraße, schwerer Aufbau", 90, False)],
    "ifKoErStraßeOberbau": [("Asphalt, dünne Deckschicht", 30, False), ("Wohnstraße 6 m, Asphalt", 45, True),
                            ("Pflaster", 60, False)],
    "ifKoEhStraße": low_mid_high(1, 1.5, 2),
    "ifKoErKanalStrEntwässerung": low_mid_high(250, 320, 400),
    "ifKoEhKanalStrEntwässerung": low_mid_high(3, 4.5, 6),
    "ifKoErWasserleitung": [("PE DN 100, leichter Boden", 200, False), ("Guss DN 100", 270, True),
                            ("Guss DN 150, felsiger Boden", 350, False)],
    "ifKoEhWasserleitung": low_mid_high(2, 3, 4),
    "ifKoErKanalTrennsystem": low_mid_high(400, 550, 700),
    "ifKoEhKanalTrennsystem": low_mid_high(4, 6, 8),
    "ifKoErKanalMischsystem": low_mid_high(500, 650, 800),
    "ifKoEhKanalMischsystem": low_mid_high(4, 6, 8),
    "ifKoErStraßenbeleuchtung": [("einfache Mastleuchten", 60, False), ("LED-Mastleuchten", 100, True),
                                 ("Design-Leuchten", 150, False)],
    "ifKoEhStraßenbeleuchtung": low_mid_high(2, 3.5, 5),
    "ifKoErGrünflächen": [("Wiese", 15, False), ("Parkanlage einfach", 25, True),
                          ("Parkanlage mit Bepflanzung", 40, False)],
    "ifKoEhGrünflächen": [("extensive Pflege", 1.5, False), ("übliche Pflege", 2.5, True),
                          ("intensive Pflege", 4, False)],
    "ifKoErStromleitung": low_mid_high(80, 110, 150),
    "ifKoEhStromleitung": low_mid_high(1, 2, 3),
    "ifKoErDatenleitung": [("Leerverrohrung", 50, False), ("Glasfaser im Künettenbau", 75, True),
                           ("Glasfaser, eigene Künette", 100, False)],
    "ifKoEhDatenleitung": low_mid_high(0.5, 1, 2),
    "ifKoErGasleitung": low_mid_high(120, 180, 250),
    "ifKoEhGasleitung": low_mid_high(1, 2, 3),
    "ifKoErNahwärme": low_mid_high(400, 650, 900),
    "ifKoEhNahwärme": low_mid_high(5, 8, 12),
    # Fees and development levy
    "auHebesatzAufschl": [("niedrig (300 €)", 300, False), ("mittel (450 €)", 450, True),
                          ("hoch (600 €)", 600, False), ("sehr hoch (700 €)", 700, False)],
    "auAntGemFörderungAufschl": [("keine Förderung", 0, True), ("Förderung 25 %", 25, False),
                                 ("Förderung 50 %", 50, False)],
    "auEinheitssatzWasser": low_mid_high(5, 9, 15),
    "auAntGemFörderungWasser": subsidy_share(),
    "auEinheitssatzKanalSchmutz": low_mid_high(10, 18, 28),
    "auAntGemFörderungKanalSchmutz": subsidy_share(),
    "auEinheitssatzKanalMisch": low_mid_high(14, 22, 30),
    "auAntGemFörderungKanalMisch": subsidy_share(),
    "auAnteilZuzug": [("gering (40 %)", 40, False), ("mittel (60 %)", 60, True), ("hoch (80 %)", 80, False)],
    # Property tax
    "gsBodenwert": [("ländlich (20 €)", 20, False), ("Ortsrand (50 €)", 50, True),
                    ("Stadtrand (100 €)", 100, False), ("städtisch (200 €)", 200, False)],
    "gsHebesatz": [("300 %", 300, False), ("400 %", 400, False), ("Höchstsatz 500 %", 500, True)],
    "gsGebWertEFHg": low_mid_high(200, 280, 380),
    "gsGebWertEFHk": low_mid_high(180, 260, 350),
    "gsGebWertRHg": low_mid_high(170, 240, 330),
    "gsGebWertRHk": low_mid_high(160, 230, 320),
    "gsGebWertGWB": low_mid_high(150, 220, 300),
    "gsSteuermesszahlEFHg": tax_base_number(1),
    "gsSteuermesszahlEFHk": tax_base_number(1),
    "gsSteuermesszahlRHg": tax_base_number(1),
    "gsSteuermesszahlRHk": tax_base_number(1),
    "gsSteuermesszahlGWB": tax_base_number(2),
    # Own funds and interest
    "fiEigAntErÖffGut": own_funds_construction(),
    "fiEigAntEhÖffGut": own_funds_maintenance(),
    "fiEigAntErKanal": own_funds_construction(),
    "fiEigAntEhKanal": own_funds_maintenance(),
    "fiEigAntErWasserleitung": own_funds_construction(),
    "fiEigAntEhWasserleitung": own_funds_maintenance(),
    "fiEigAntErStromleitung": own_funds_construction(),
    "fiEigAntEhStromleitung": own_funds_maintenance(),
    "fiEigAntErDatenleitung": own_funds_construction(),
    "fiEigAntEhDatenleitung": own_funds_maintenance(),
    "fiEigAntErGasleitung": own_funds_construction(),
    "fiEigAntEhGasleitung": own_funds_maintenance(),
    "fiEigAntErNahwärme": own_funds_construction(),
    "fiEigAntEhNahwärme": own_funds_maintenance(),
    "fiEigAntErKindergarten": own_funds_construction(),
    "fiEigAntEhKindergarten": own_funds_maintenance(),
    "fiZinsenSoll": [("günstig (2 %)", 2, False), ("üblich (3 %)", 3, True), ("erhöht (4 %)", 4, False),
                     ("hoch (5 %)", 5, False)],
    "fiZinsenHaben": [("gering (0,5 %)", 0.5, False), ("üblich (1 %)", 1, True), ("gut (1,5 %)", 1.5, False),
                      ("sehr gut (2 %)", 2, False)],
    # Social infrastructure, € per child or resident and year
    "siKoEhKindergarten": low_mid_high(2500, 4000, 6000),
    "siKoEhVolksschule": low_mid_high(800, 1500, 2500),
    "siKoEhSonstige": low_mid_high(100, 180, 300),
}

BEBAUUNG_PRESETS = {
    "bbTyp": [("Einfamilienhaus groß", "EFHg", True), ("Einfamilienhaus klein", "EFHk", False),
              ("Reihenhaus groß", "RHg", False), ("Reihenhaus klein", "RHk", False),
              ("großvolumiger Wohnbau", "GWB", False)],
    "bbBauklasse": [("Bauklasse I (eingeschoßig)", "I", False), ("Bauklasse II (zweigeschoßig)", "II", True),
                    ("Bauklasse III (dreigeschoßig)", "III", False), ("Bauklasse IV (viergeschoßig)", "IV", False),
                    ("Bauklasse V (fünfgeschoßig)", "V", False)],
    "bbAnteil": [(f"{share} %", share, share == 20) for share in (10, 20, 25, 30, 40, 50)],
}


def check_presets(table, feld, presets, sql_type):
    where = f"{table}.{feld}"
    if not 2 <= len(presets) <= 6:
        sys.exit(f"{where}: {len(presets)} Vorgabewerte")
    if sum(1 for _, _, default in presets if default) != 1:
        sys.exit(f"{where}: nicht genau ein Standardwert")
    if len({text for text, _, _ in presets}) != len(presets):
        sys.exit(f"{where}: Beschreibungen doppelt")
    if len({cell(value) for _, value, _ in presets}) != len(presets):
        sys.exit(f"{where}: Werte doppelt")
    if sql_type == "INTEGER" and not all(isinstance(v, int) for _, v, _ in presets):
        sys.exit(f"{where}: ganzzahlige Spalte mit Dezimalwert")


def feldwerte_rows(columns):
    numeric = [name for name, sql_type in columns if sql_type != "TEXT" and name not in NO_PRESET]
    missing = [name for name in numeric if name not in ZUVA_PRESETS]
    unknown = [name for name in ZUVA_PRESETS if name not in numeric]
    if missing or unknown:
        sys.exit(f"Vorgabewerte fehlen für {missing}, unbekannte Spalten {unknown}")
    types = dict(columns)
    rows = []
    for feld in numeric:
        check_presets("ZUVA", feld, ZUVA_PRESETS[feld], types[feld])
        for number, (text, value, default) in enumerate(ZUVA_PRESETS[feld], start=1):
            rows.append(["ZUVA", feld, number, text, cell(value), int(default)])
    rows.append(["ZUVA", "Bezugsjahr", 1, "Preisbasis der Musterdaten", str(REFERENCE_YEAR), 1])
    for feld, presets in BEBAUUNG_PRESETS.items():
        check_presets("Bebauung", feld, presets, "TEXT")
        for number, (text, value, default) in enumerate(presets, start=1):
            rows.append(["Bebauung", feld, number, text, cell(value), int(default)])
    return rows


# ---------------------------------------------------------------------------------------------
# Example dataset: a building area of about 3 ha in Sonnleiten with the default presets

EXAMPLE_PG = 40301

EXAMPLE_MIX = [("EFHg", "II", 30), ("EFHk", "II", 20), ("RHg", "II", 10), ("RHk", "II", 10), ("GWB", "III", 25)]

EXAMPLE_SONDERAUSGABEN = [
    (2, "öffentliches Gut", "Errichtung Kinderspielplatz", "Gemeinde", 45000),
    (4, "öffentliches Gut", "Bushaltestelle mit Wartehäuschen", "Gemeinde", 18000),
]


def example_dataset(columns, places):
    place = next(p for p in places if p["pg"] == EXAMPLE_PG)
    values = {feld: next(v for _, v, d in presets if d) for feld, presets in ZUVA_PRESETS.items()}
    values["auAntGemFörderungAufschl"] = 25
    gross = values["bgFlBaulandBrutto"]
    # Derived as the editor derives them: whole m², truncated.
    values["bgFlGrünflächen"] = int(gross / 100 * values["bgAntGrünflächen"])
    values["bgFlVerkehrsflächen"] = int(gross / 100 * values["bgAntVerkehrsflächen"])
    values["bgFlBaulandNetto"] = gross - values["bgFlGrünflächen"] - values["bgFlVerkehrsflächen"]
    values["auGemFörderungAufschl"] = int(values["auHebesatzAufschl"] / 100 * values["auAntGemFörderungAufschl"])
    values["auGemFörderungWasser"] = int(values["auAntGemFörderungWasser"] / 100 * values["auEinheitssatzWasser"])
    values["auGemFörderungKanalMisch"] = int(values["auAntGemFörderungKanalMisch"] / 100 * values["auEinheitssatzKanalMisch"])
    values["auGemFörderungKanalSchmutz"] = int(values["auEinheitssatzKanalSchmutz"] / 100 * values["auAntGemFörderungKanalSchmutz"])
    values.update({
        "PG": EXAMPLE_PG,
        "PG_Name": place["name"],
        "Beschreibung": "Beispiel: Siedlungserweiterung Am Sonnenhang",
        "Projekt": "Am Sonnenhang",
        "Bezugsjahr": None,  # written by every calculation run
    })
    header = [name for name, _ in columns]
    return header, [[values[name] for name in header]]


# ---------------------------------------------------------------------------------------------

def main():
    rng = random.Random(SEED)
    columns = zuva_columns()
    MASTER_DIR.mkdir(parents=True, exist_ok=True)
    EXAMPLE_DIR.mkdir(parents=True, exist_ok=True)

    places = municipalities(rng)
    pg_rows, bvb_rows = population_tables(places)
    write_tsv(MASTER_DIR / "PG.tsv", ["ID", "PG_Name", "Bezirk", "Einwohner"], pg_rows)
    write_tsv(MASTER_DIR / "BvB.tsv", ["PG", "Alter"] + YEAR_COLUMNS, bvb_rows)
    write_tsv(MASTER_DIR / "BvB_Bebauungstypen.tsv", ["Typ", "Alter"] + YEAR_COLUMNS, building_type_rows())
    for table, rows in fiscal_tables(places, rng).items():
        write_tsv(MASTER_DIR / f"{table}.tsv", ["PG"] + YEAR_COLUMNS, rows)
    write_tsv(MASTER_DIR / "Auswertung_Typen.tsv",
              ["Typ", "Anteil_Gemeinde", "Anteil_Gebührenpflichtige", "Anteil_Land", "Anteil_sonstige"],
              [list(row) for row in RESULT_TYPES])
    for preset, per_type in SETTLEMENT.items():
        rows = [[year] + [per_type[typ][year - 1] for typ in TYPES] for year in YEARS]
        write_tsv(MASTER_DIR / f"Besiedelung_{preset}.tsv", ["Jahr"] + list(TYPES), rows)
    write_tsv(MASTER_DIR / "FeldWerte.tsv", ["Tabelle", "Feld", "Nummer", "Beschreibung", "Wert", "Default"],
              feldwerte_rows(columns))

    header, rows = example_dataset(columns, places)
    write_tsv(EXAMPLE_DIR / "ZUVA.tsv", header, rows)
    write_tsv(EXAMPLE_DIR / "Bebauung.tsv", ["bbTyp", "bbBauklasse", "bbAnteil"], [list(r) for r in EXAMPLE_MIX])
    write_tsv(EXAMPLE_DIR / "Sonderausgaben.tsv", ["Jahr", "Typ", "Bezeichnung", "Kostenträger", "Ausgabe"],
              [list(r) for r in EXAMPLE_SONDERAUSGABEN])


if __name__ == "__main__":
    main()
