#!/usr/bin/env python3
"""Writes the golden PC parameter files straight from the file's line table, independently of the
console's own writer: default_12ch.txt (the model reset of a 12-channel device) and every_block.txt
(the pattern the tests put into every block). Run it here; the outputs are kept in the repository."""

DEFAULT_FREQ = [20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250,
                1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000]
ROUTE_12CH = [0x541, 0xA82, 0x544, 0xA88, 0x550, 0xAA0, 0x1540, 0x2A80, 0x541, 0xA82, 0x544, 0xA88, 0, 0, 0, 0]


def default_setup():
    return dict(
        delay=[0] * 16, gain=[0] * 16, phase=0, master=0,
        freq=[DEFAULT_FREQ[:] for _ in range(16)], eqgain=[[150] * 31 for _ in range(16)],
        q=[[4.32] * 31 for _ in range(16)],
        lowtype=[0] * 16, lowfreq=[20] * 16, lowslope=[8] * 16,
        hightype=[0] * 16, highfreq=[20000] * 16, highslope=[8] * 16,
        route=ROUTE_12CH[:], himix=0, mix=[[0] * 20 for _ in range(16)], groups=[0] * 16,
        overlay=0, pairbits=0, cword=0, sub=0, dgroups=[0] * 16)


def pattern_setup():
    return dict(
        delay=[5 + 31 * c for c in range(16)], gain=[(41 * c) % 601 for c in range(16)], phase=0xA5C3,
        master=17,
        freq=[[20 + 600 * b + c for b in range(31)] for c in range(16)],
        eqgain=[[(31 * c + 7 * b) % 301 for b in range(31)] for c in range(16)],
        q=[[0.25 * (1 + (c + b) % 40) for b in range(31)] for c in range(16)],
        lowtype=[c % 3 for c in range(16)], lowfreq=[20 + 10 * c for c in range(16)],
        lowslope=[c % 9 for c in range(16)],
        hightype=[(c + 1) % 3 for c in range(16)], highfreq=[20000 - 100 * c for c in range(16)],
        highslope=[(c + 3) % 9 for c in range(16)],
        route=[(0x10101 * (c + 1)) & 0xFFFFF for c in range(16)],
        himix=25 + 128,
        mix=[[(20 * c + k) % 61 for k in range(20)] for c in range(16)],
        groups=[(1 << g) | (1 if g else 0) for g in range(16)],
        overlay=0x1234,
        pairbits=0b11001001,  # pairs 1, 4, 7, 8 linked on their first channel; pair 3 on its second
        cword=0xBEEF, sub=0x0030, dgroups=[(3 << g) & 0xFFFF for g in range(16)])


def level_line(s, c):
    level, phase = s['gain'][c], (s['phase'] >> c) & 1
    return ((level >> 7) << 8) | (phase << 7) | (level & 0x7F)


def block(s, c):
    out = [str(s['freq'][c][b]) for b in range(31)]
    out += [str(s['eqgain'][c][b]) for b in range(31)]
    out += ['%f' % s['q'][c][b] for b in range(31)]
    out += [str(s[k][c]) for k in ('lowtype', 'lowfreq', 'lowslope', 'hightype', 'highfreq', 'highslope')]
    return out


def channel(s, c):
    return [str(s['delay'][c]), str(level_line(s, c))] + block(s, c)


def lines(s):
    out = ['2']                                                        # 0
    out += [str(s['delay'][c]) for c in range(6)]                      # 1-6
    out += [str(level_line(s, c)) for c in range(6)]                   # 7-12
    out.append(str(s['master']))                                       # 13
    for c in range(6):                                                 # 14-607
        out += block(s, c)
    out += channel(s, 6) + channel(s, 7)                               # 608-809
    out += [str(s['route'][c]) for c in range(16)]                     # 810-825
    out.append(str(s['himix']))                                        # 826
    out += [str(s['mix'][r][k]) for r in range(8) for k in range(16)]  # 827-954
    for c in range(8, 12):                                             # 955-1358
        out += channel(s, c)
    out += [str(s['mix'][r][k]) for r in range(8, 12) for k in range(16)]  # 1359-1422
    out += [str(g) for g in s['groups']]                               # 1423-1438
    out.append(str(s['overlay']))                                      # 1439
    out.append(str(s['pairbits']))                                     # 1440
    for c in range(12, 16):                                            # 1441-1844
        out += channel(s, c)
    out += [str(s['mix'][r][k]) for r in range(12, 16) for k in range(16)]  # 1845-1908
    out += [str(s['mix'][r][k]) for r in range(16) for k in range(16, 20)]  # 1909-1972
    out += [str(s['cword']), str(s['sub'])]                            # 1973, 1974
    out += [str(g) for g in s['dgroups']]                              # 1975-1990
    assert len(out) == 1991, len(out)
    return out


def write(name, s):
    text = ''.join(line + '\r\n' for line in lines(s))
    with open(name, 'wb') as f:
        f.write(text.encode('utf-16-le') + b'\0\0')


write('default_12ch.txt', default_setup())
write('every_block.txt', pattern_setup())
