// Writes every colour role of the app's palette seeds, in both brightnesses,
// for the variant each palette uses, as JSON on stdout.
import {
  Hct, SchemeTonalSpot, SchemeFidelity, SchemeVibrant, hexFromArgb, argbFromHex,
} from '@material/material-color-utilities';

const seeds = [
  ['indigo', '#6366F1', 'tonalSpot'],
  ['indigo_dark', '#6366F1', 'tonalSpot'],
  ['midnight', '#3B82F6', 'tonalSpot'],
  ['sunset', '#F97316', 'vibrant'],
  ['forest', '#16A34A', 'tonalSpot'],
  ['nord', '#88C0D0', 'tonalSpot'],
  ['amoled', '#22D3EE', 'tonalSpot'],
  ['ocean', '#0891B2', 'tonalSpot'],
  ['lavender', '#8B5CF6', 'fidelity'],
  ['sakura', '#EC4899', 'tonalSpot'],
  ['coffee', '#92400E', 'fidelity'],
  ['bordo', '#9F1239', 'fidelity'],
];

const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright',
  'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer',
  'surfaceContainerHigh', 'surfaceContainerHighest',
  'outline', 'outlineVariant', 'shadow', 'scrim',
  'inverseSurface', 'inverseOnSurface', 'inversePrimary',
];

const makers = {
  tonalSpot: (hct, dark) => new SchemeTonalSpot(hct, dark, 0, '2021'),
  fidelity: (hct, dark) => new SchemeFidelity(hct, dark, 0, '2021'),
  vibrant: (hct, dark) => new SchemeVibrant(hct, dark, 0, '2021'),
};

const schemes = [];
for (const [id, seed, variant] of seeds) {
  for (const dark of [false, true]) {
    const scheme = makers[variant](Hct.fromInt(argbFromHex(seed)), dark);
    const out = {};
    for (const role of roles) out[role] = hexFromArgb(scheme[role]).toUpperCase();
    schemes.push({ palette: id, seed, variant, dark, roles: out });
  }
}
process.stdout.write(JSON.stringify(
  { generator: `@material/material-color-utilities ${process.argv[2]}, 2021 colour rules, standard contrast`, schemes },
  null, 1) + '\n');
