'use strict';
// Dates of the liturgical year computed directly from the published rules
// (General Norms for the Liturgical Year and the Calendar, with the later
// decisions of the Congregation for Divine Worship and the USCCB). The
// generator uses them to check, and where needed correct, the engine's
// output.

function utc(y, m, d) { return new Date(Date.UTC(y, m - 1, d)); }
function addDays(date, n) { return new Date(date.getTime() + n * 86400000); }
function key(date) { return date.toISOString().slice(0, 10); }
function weekday(date) { return date.getUTCDay(); } // 0 = Sunday

// Gregorian Easter (anonymous Gregorian algorithm, "Meeus/Jones/Butcher").
function easter(y) {
  const a = y % 19, b = Math.floor(y / 100), c = y % 100;
  const d = Math.floor(b / 4), e = b % 4, f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3), h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4), k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const month = Math.floor((h + l - 7 * m + 114) / 31);
  const day = ((h + l - 7 * m + 114) % 31) + 1;
  return utc(y, month, day);
}

// First Sunday of Advent: the Sunday between 27 November and 3 December.
function firstSundayOfAdvent(y) {
  let d = utc(y, 11, 27);
  while (weekday(d) !== 0) d = addDays(d, 1);
  return d;
}

// Where a calendar keeps Epiphany, Ascension and Corpus Christi. `true`
// stands for the United States (all three on Sundays), `false` for the
// General Roman Calendar (6 January and Thursdays); an object gives each
// separately, as the engine's calendars do.
// `moves` (id -> { weekday: days }) shifts a fixed-date solemnity that falls
// on a given weekday, as England and Wales move Saints Peter and Paul from a
// Saturday or a Monday to the Sunday.
function placement(p) {
  if (typeof p === 'boolean') return { epiphanyOnSunday: p, ascensionOnSunday: p, corpusChristiOnSunday: p, moves: {} };
  return { epiphanyOnSunday: !!p.epiphanyOnSunday, ascensionOnSunday: !!p.ascensionOnSunday, corpusChristiOnSunday: !!p.corpusChristiOnSunday, moves: p.moves || {} };
}

// Key dates of year y in a calendar with the given placement (see above).
function keyDates(y, where) {
  const p = placement(where);
  const e = easter(y);
  const out = {
    ash_wednesday: addDays(e, -46),
    palm_sunday_of_the_passion_of_the_lord: addDays(e, -7),
    friday_of_the_passion_of_the_lord: addDays(e, -2),
    easter_sunday: e,
    divine_mercy_sunday: addDays(e, 7),
    pentecost_sunday: addDays(e, 49),
    mary_mother_of_the_church: addDays(e, 50),
    most_holy_trinity: addDays(e, 56),
    most_sacred_heart_of_jesus: addDays(e, 68),
    ascension_of_the_lord: addDays(e, p.ascensionOnSunday ? 42 : 39),
    most_holy_body_and_blood_of_christ: addDays(e, p.corpusChristiOnSunday ? 63 : 60),
    advent_1_sunday: firstSundayOfAdvent(y),
    our_lord_jesus_christ_king_of_the_universe: addDays(firstSundayOfAdvent(y), -7),
    nativity_of_the_lord: utc(y, 12, 25),
    mary_mother_of_god: utc(y, 1, 1),
    assumption_of_the_blessed_virgin_mary: utc(y, 8, 15),
    all_saints: utc(y, 11, 1),
    commemoration_of_all_the_faithful_departed: utc(y, 11, 2),
    peter_and_paul_apostles: utc(y, 6, 29),
  };

  // Epiphany: 6 January; where it is kept on a Sunday, the Sunday from 2 to
  // 8 January.
  let epiphany = utc(y, 1, 6);
  if (p.epiphanyOnSunday) { epiphany = utc(y, 1, 2); while (weekday(epiphany) !== 0) epiphany = addDays(epiphany, 1); }
  out.epiphany_of_the_lord = epiphany;
  // Baptism of the Lord: the Sunday after 6 January; where Epiphany falls on
  // 7 or 8 January, the Monday after it.
  if (p.epiphanyOnSunday && epiphany.getUTCDate() >= 7) out.baptism_of_the_lord = addDays(epiphany, 1);
  else { let b = addDays(epiphany, 1); while (weekday(b) !== 0) b = addDays(b, 1); out.baptism_of_the_lord = b; }

  // Holy Family: the Sunday within the octave of Christmas, or 30 December
  // when there is none (Christmas on a Sunday). Belongs to year y's end.
  const xmas = utc(y, 12, 25);
  out.holy_family_of_jesus_mary_and_joseph = weekday(xmas) === 0 ? utc(y, 12, 30) : addDays(xmas, 7 - weekday(xmas));

  // Immaculate Conception: 8 December; on the Second Sunday of Advent it
  // moves to Monday 9 December (General Norms 60).
  const ic = utc(y, 12, 8);
  out.immaculate_conception_of_the_blessed_virgin_mary = weekday(ic) === 0 ? utc(y, 12, 9) : ic;

  const palm = out.palm_sunday_of_the_passion_of_the_lord;
  const inHolyWeekOrOctave = (d) => d >= palm && d <= out.divine_mercy_sunday;

  // Saint Joseph, 19 March: on a Sunday of Lent it moves to the Monday; in
  // Holy Week it is anticipated to the Saturday before Palm Sunday
  // (Congregation for Divine Worship, Notitiae 2008).
  let joseph = utc(y, 3, 19);
  if (joseph >= palm && joseph < e) joseph = addDays(palm, -1);
  else if (weekday(joseph) === 0) joseph = addDays(joseph, 1);
  out.joseph_spouse_of_mary = joseph;

  // Annunciation, 25 March: on a Sunday of Lent it moves to the Monday; in
  // Holy Week or the Octave of Easter, to the Monday after the Second Sunday
  // of Easter (General Norms 60).
  let ann = utc(y, 3, 25);
  if (inHolyWeekOrOctave(ann)) ann = addDays(out.divine_mercy_sunday, 1);
  else if (weekday(ann) === 0) ann = addDays(ann, 1);
  out.annunciation_of_the_lord = ann;

  // Nativity of Saint John the Baptist, 24 June: when the Sacred Heart falls
  // on that day, the Baptist is anticipated to 23 June (CDW, 2022).
  let jb = utc(y, 6, 24);
  if (key(jb) === key(out.most_sacred_heart_of_jesus)) jb = utc(y, 6, 23);
  out.nativity_of_john_the_baptist = jb;

  for (const [id, byWeekday] of Object.entries(p.moves)) {
    if (!out[id]) throw new Error(`no date rule for ${id}`);
    const days = byWeekday[weekday(out[id])];
    if (days) out[id] = addDays(out[id], days);
  }
  return out;
}

// Feasts kept on a fixed date (month-day → id). A feast outranks every
// memorial, including the Marian memorials tied to Pentecost and the Sacred
// Heart (General Norms 59, table of liturgical days, 7 and 10). The United
// States keep Our Lady of Guadalupe as a feast.
function fixedFeasts(us) {
  const feasts = {
    '01-25': 'conversion_of_saint_paul_the_apostle',
    '02-02': 'presentation_of_the_lord',
    '02-22': 'chair_of_saint_peter_the_apostle',
    '04-25': 'mark_evangelist',
    '05-03': 'philip_and_james_apostles',
    '05-14': 'matthias_apostle',
    '05-31': 'visitation_of_mary',
    '07-03': 'thomas_apostle',
    '07-22': 'mary_magdalene',
    '07-25': 'james_apostle',
    '08-06': 'transfiguration_of_the_lord',
    '08-10': 'lawrence_of_rome_deacon',
    '08-24': 'bartholomew_apostle',
    '09-08': 'nativity_of_the_blessed_virgin_mary',
    '09-14': 'exaltation_of_the_holy_cross',
    '09-21': 'matthew_apostle',
    '09-29': 'michael_gabriel_and_raphael_archangels',
    '10-18': 'luke_evangelist',
    '10-28': 'simon_and_jude_apostles',
    '11-09': 'dedication_of_the_lateran_basilica',
    '11-30': 'andrew_apostle',
    '12-26': 'stephen_the_first_martyr',
    '12-27': 'john_apostle',
    '12-28': 'holy_innocents_martyrs',
  };
  if (us) feasts['12-12'] = 'our_lady_of_guadalupe';
  return feasts;
}

// Celebrations added to the calendar by a decree, and the first year they
// are kept (Congregation for Divine Worship: Gregory of Narek, Hildegard of
// Bingen and the memorial of Martha, Mary and Lazarus, 25–26 January 2021;
// Teresa of Calcutta, 2025). Before that year, "martha" stands for the
// memorial of Saint Martha alone.
const INSERTED = {
  gregory_of_narek_abbot: { from: 2021, date: [2, 27] },
  hildegard_of_bingen_abbess: { from: 2021, date: [9, 17] },
  martha_of_bethany_mary_of_bethany_and_lazarus_of_bethany: { from: 2021, date: [7, 29], before: 'martha' },
  teresa_of_calcutta_virgin: { from: 2025, date: [9, 5] },
};

module.exports = { utc, addDays, key, weekday, easter, firstSundayOfAdvent, placement, keyDates, fixedFeasts, INSERTED };
