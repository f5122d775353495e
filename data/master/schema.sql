-- Tables of the reference database ZUVA_Master.db. zuva-build-master runs this file and then
-- loads <Tabelle>.tsv of this folder into each table. The program only reads these tables.
--
-- Identifiers stand in square brackets: Alter and Default are SQL keywords, and SQLite would take
-- an unknown name in double quotes for a text literal.
-- Per-year tables hold Jahr1 ... Jahr20 (forecast years 1 to 20); the program builds these
-- column names from "Jahr" and the year number.

-- Municipalities ("politische Gemeinden"); ID is the number datasets store in PG.
CREATE TABLE [PG] (
  [ID] INTEGER PRIMARY KEY,
  [PG_Name] TEXT NOT NULL,
  [Bezirk] TEXT,
  [Einwohner] INTEGER
);

-- Preset values of the editor's inputs, ordered by Nummer within (Tabelle, Feld).
-- Wert is text with '.' as decimal point; one row per (Tabelle, Feld) has Default = 1.
CREATE TABLE [FeldWerte] (
  [Tabelle] TEXT NOT NULL,
  [Feld] TEXT NOT NULL,
  [Nummer] INTEGER NOT NULL,
  [Beschreibung] TEXT,
  [Wert] TEXT,
  [Default] INTEGER NOT NULL DEFAULT 0 CHECK ([Default] IN (0, 1)),
  UNIQUE ([Tabelle], [Feld], [Nummer])
);

-- Result types and their split over the cost bearers in percent. The cost bearers are the
-- Anteil_ columns in this order. No key on Typ: the program reads this table unsorted, and an
-- index on Typ could make SQLite return the rows alphabetically instead of in stored order.
CREATE TABLE [Auswertung_Typen] (
  [Typ] TEXT NOT NULL,
  [Anteil_Gemeinde] DOUBLE,
  [Anteil_Gebührenpflichtige] DOUBLE,
  [Anteil_Land] DOUBLE,
  [Anteil_sonstige] DOUBLE
);

-- Population forecast of each municipality: residents of each age (0 to 95, 95 meaning 95 and
-- older) in forecast years 1 to 20.
CREATE TABLE [BvB] (
  [PG] INTEGER NOT NULL,
  [Alter] INTEGER NOT NULL,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE,
  PRIMARY KEY ([PG], [Alter])
);

-- Residents of each age per housing unit of a building type (EFHg, EFHk, RHg, RHk, GWB) in
-- forecast years 1 to 20: the households of new units age with the years.
CREATE TABLE [BvB_Bebauungstypen] (
  [Typ] TEXT NOT NULL,
  [Alter] INTEGER NOT NULL,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE,
  PRIMARY KEY ([Typ], [Alter])
);

-- Fiscal equalisation, € per additional resident and forecast year. One row per municipality:
-- the program uses the first row it finds, so the key rules out a second one.
CREATE TABLE [FA_Ertragsanteile] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

CREATE TABLE [FA_Sekundäre_Transfers] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

-- Reductions of revenue shares and secondary transfers caused by additional property tax:
-- _Red in percent of the tax, _Red_Max the largest reduction in € per year.
CREATE TABLE [FA_Ertragsanteile_Red] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

CREATE TABLE [FA_Ertragsanteile_Red_Max] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

CREATE TABLE [FA_Sekundäre_Transfers_Red] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

CREATE TABLE [FA_Sekundäre_Transfers_Red_Max] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

-- Levies, € per additional resident and forecast year.
CREATE TABLE [Umlage_Jugendwohlfahrt] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

CREATE TABLE [Umlage_Sozialhilfe] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

CREATE TABLE [Umlage_QVKAS] (
  [PG] INTEGER PRIMARY KEY,
  [Jahr1] DOUBLE, [Jahr2] DOUBLE, [Jahr3] DOUBLE, [Jahr4] DOUBLE, [Jahr5] DOUBLE,
  [Jahr6] DOUBLE, [Jahr7] DOUBLE, [Jahr8] DOUBLE, [Jahr9] DOUBLE, [Jahr10] DOUBLE,
  [Jahr11] DOUBLE, [Jahr12] DOUBLE, [Jahr13] DOUBLE, [Jahr14] DOUBLE, [Jahr15] DOUBLE,
  [Jahr16] DOUBLE, [Jahr17] DOUBLE, [Jahr18] DOUBLE, [Jahr19] DOUBLE, [Jahr20] DOUBLE
);

-- Settlement presets: percent of each building type's housing units completed per forecast
-- year. Loading a preset copies every column of these tables by name into the dataset's
-- Besiedelung, so they hold exactly the columns that Besiedelung has besides ID and ZUVA.
CREATE TABLE [Besiedelung_mit_Mobilisierung] (
  [Jahr] INTEGER PRIMARY KEY,
  [EFHg] DOUBLE, [EFHk] DOUBLE, [RHg] DOUBLE, [RHk] DOUBLE, [GWB] DOUBLE
);

CREATE TABLE [Besiedelung_ohne_Mobilisierung] (
  [Jahr] INTEGER PRIMARY KEY,
  [EFHg] DOUBLE, [EFHk] DOUBLE, [RHg] DOUBLE, [RHk] DOUBLE, [GWB] DOUBLE
);

CREATE TABLE [Besiedelung_leer] (
  [Jahr] INTEGER PRIMARY KEY,
  [EFHg] DOUBLE, [EFHk] DOUBLE, [RHg] DOUBLE, [RHk] DOUBLE, [GWB] DOUBLE
);
