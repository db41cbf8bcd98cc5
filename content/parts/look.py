# The QK Vireo's one look (content/PLAN.md, "The product's look"): writes
# the parts vireo-xl, vireo-l, vireo-m, vireo-s, keyboard-large and
# keys-large into the folder named, so that every size keeps the same
# layout of the 76 keys:  python3 content/parts/look.py content/parts
# (vireo-top, vireo-side, aa-cell and icon-week are drawn by hand.) Its
# functions give the keys' places for a picture that lights a key or copies
# rows of the keyboard, e.g.  row_keys(8, 224, ROWS[0])  for Numbers' keys.
import os
ROWS = [
 [("Esc",1.5)]+[("F%d"%i,1) for i in range(1,10)]+[("F10",1.5),("Del",1.5),("On",1.5)],
 [("`",1)]+[(c,1) for c in "1234567890-="]+[("\u25c4",2)],
 [("Tab",2)]+[(c,1) for c in "QWERTYUIOP[]\\"],
 [("Caps",1.75)]+[(c,1) for c in "ASDFGHJKL;'"]+[("Enter",2.25)],
 [("Shift",2.5)]+[(c,1) for c in "ZXCVBNM,./"]+[("\u2191",1),("Ins",1.5)],
 [("Fn",1.25),("Ctrl",1.75),("Alt",1.5),("",4.5),("Alt",1.5),("\u2302",1.5),("\u2190",1),("\u2193",1),("\u2192",1)],
]
assert sum(len(r) for r in ROWS)==76, sum(len(r) for r in ROWS)
for r in ROWS: assert abs(sum(w for _,w in r)-15)<1e-9, r
SKIP=set()
APPS=["Drive","Link","Plan","Cards","Note","Sheet","Numbers","Extra"]

def row_keys(x0, W, row, gap=1):
    U=sum(w for _,w in row); u=0; out=[]
    for lab,w in row:
        a=x0+round(u*(W+gap)/U); u+=w; b=x0+round(u*(W+gap)/U)
        out.append((lab,a,b-a-gap))
    return out

def keyboard(x0,y0,W,pitch,kh,labels=False,pattern=None):
    """the 76 keys in six rows; dark keys, light labels"""
    L=[]; keys={}
    for i,row in enumerate(ROWS):
        y=y0+i*pitch
        for lab,x,w in row_keys(x0,W,row):
            L.append("fill %d %d %d %d%s"%(x,y,w,kh,"" if not pattern else " pattern="+pattern))
            keys.setdefault(lab,[]).append((x,y,w,kh))
    if labels:
        L.append("ink light")
        for i,row in enumerate(ROWS):
            y=y0+i*pitch
            for lab,x,w in row_keys(x0,W,row):
                if lab and lab not in SKIP: L.append('text %d %d "%s" align=center'%(x+w//2+ (w%2), y+1, lab.replace("\\","\\\\")))
        L.append("ink dark")
    return L,keys

def appkeys(x0,y0,W,h,gap=1):
    L=[];pos=[]
    for lab,x,w in row_keys(x0,W,[(a,1) for a in APPS],gap):
        L.append("fill %d %d %d %d"%(x,y0,w,h)); pos.append((lab,x,y0,w,h))
    return L,pos

SIZES={
 # name: W, lid_h, base_h, thick, screen frame (x,y,w,h), app(y,h), keys(y,pitch,kh), knuckle w
 "xl": (108,62,36,2,(6,5,96,52),(3,3),(8,4,3),12),
 "l":  (88,50,26,2,(4,4,80,42),(3,2),(6,3,2),10),
 "m":  (56,32,17,1,(3,3,50,26),(2,1),(4,2,1),6),
}
def machine(name):
    W,lh,bh,t,(sx,sy,sw,sh),(ay,ah),(ky,kp,kh),kn=SIZES[name]
    H=lh+1+bh
    L=["# the QK Vireo open, size %s: lid with its screen, base with the eight"%name.upper(),
       "# application keys (dark) above the 76 keys in six rows; see PLAN.md",
       "size %d %d"%(W,H),
       "rect 0 0 %d %d thick=%d"%(W,lh,t),
       "rect %d %d %d %d"%(sx,sy,sw,sh),
       "rect 0 %d %d %d thick=%d"%(lh+1,W,bh,t),
       "# the hinge's two knuckles",
       "fill %d %d %d 3"%(kn,lh-1,kn), "fill %d %d %d 3"%(W-2*kn,lh-1,kn)]
    if t==2:
        L+=["# the slot of the memory card (drive A:) in the lid's top edge",
            "ink light", "fill %d 0 %d 1"%(round(W*0.6),round(W*0.24)), "ink dark"]
    by=lh+1; inner=W-2*t-4
    a,_=appkeys(t+2,by+ay,inner,ah,gap=2 if name!="m" else 1)
    L+=["# the application keys"]+a
    if name=="m":
        # at this size a key would be two dots: the six rows are dotted
        L+=["# the six rows of keys, too small to tell apart: dotted rows"]
        for i in range(6): L.append("fill %d %d %d 1 pattern=half"%(t+2,by+ky+i*kp,inner))
    else:
        k,_=keyboard(t+2,by+ky,inner,kp,kh)
        L+=["# the 76 keys"]+k
    return L
def screen_interior(name,ox=0,oy=0):
    W,lh,bh,t,(sx,sy,sw,sh),*_=SIZES[name]
    return (ox+sx+1,oy+sy+1,sw-2,sh-2)

def small():
    # S: 32 wide; the keys too small to tell apart, drawn as dotted rows
    return ["# the QK Vireo open, size S (32 by 28): lid and screen, the application",
            "# keys as eight dashes, the keyboard as dotted rows; see PLAN.md",
            "size 32 28","rect 0 0 32 18","rect 2 2 28 14",
            "fill 4 17 4 2","fill 24 17 4 2",
            "rect 0 18 32 10",
            "fill 3 20 2 1","fill 6 20 2 1","fill 9 20 2 1","fill 12 20 2 1",
            "fill 19 20 2 1","fill 22 20 2 1","fill 25 20 2 1","fill 28 20 2 1",
            "fill 3 22 26 1 pattern=half","fill 3 24 26 1 pattern=half","fill 4 26 24 1 pattern=half"] 

def keys_large():
    L=["# the 76 keys of the QK Vireo, size K-L (224 by 59): six rows, dark,",
       "# their names light; a full QWERTY layout with Fn and Enter; see PLAN.md",
       "size 224 59"]
    k,keys=keyboard(0,0,224,10,8,labels=True)
    return L+k
def kbd_large():
    L=["# the keyboard, size K-L (224 by 66): the eight application keys on top",
       "# (dark, unnamed at this size), then the part keys-large; see PLAN.md",
       "size 224 66"]
    a,pos=appkeys(0,0,224,5,gap=4)
    return L+a+["image 0 7 keys-large.draw"]

# The application keys close up (part appkeys, 176 by 28), for the key pages
# of Sheet, Plan, Cards, Numbers and Config: the eight keys dark, 17 by 7,
# one every 20 pixels, each named in the 6 by 8 font on the case, by turns
# above and below its key (no name fits on a key: Numbers alone is 42
# pixels wide, and the names in one row would run together). A picture
# places it with image and lights its own key with the lines lit_key()
# gives: light inside a dark outline a pixel thick, its name beside it,
# dark as every name. Small enough for Sheet's 493-byte entry.
AK_X0, AK_PITCH, AK_W, AK_H, AK_Y, AK_SIZE = 13, 20, 17, 7, 11, (176, 28)
# Note's and Numbers' names, side by side above their keys, each a little
# off its key's middle, so that they read as two names
AK_NUDGE = {"Note": -2, "Numbers": 3}
def appkey(name, ox=0, oy=0):
    """the key's place (x, y, w, h) in a picture that puts appkeys at (ox, oy)"""
    i=APPS.index(name)
    return (ox+AK_X0+i*AK_PITCH, oy+AK_Y, AK_W, AK_H)
def lit_key(name, ox=0, oy=0):
    x,y,w,h=appkey(name,ox,oy)
    return ["# %s lit: light inside its dark outline"%name,
            "ink light","fill %d %d %d %d"%(x+1,y+1,w-2,h-2),"ink dark"]
def appkeys_close():
    W,H=AK_SIZE
    L=["# the eight application keys close up, size %d by %d: dark, each named on"%(W,H),
       "# the case by turns above and below it; a picture lights its own key",
       "# (look.py, lit_key); see PLAN.md",
       "size %d %d"%(W,H)]
    for a in APPS:
        L.append("fill %d %d %d %d"%appkey(a))
    for i,a in enumerate(APPS):
        x,y,w,h=appkey(a)
        ty=y-9 if i%2==0 else y+h+2
        L.append('text %d %d "%s" align=center'%(x+w//2+AK_NUDGE.get(a,0),ty,a))
    return L

# Under the close-up, at its scale, the 76 keys (part appkeys-keyboard, the
# appkeys part with the six rows under it, 176 by 78): the rows as wide as
# the application keys' row, 8 pixels apart, the keys 6 high, dark and
# unnamed (too small for a name). A picture that shows fewer rows covers the
# others with a light fill; a lit key is drawn as lit_key() does.
AK_KB = (13, 32, 157, 8, 6)   # x, y, width, row pitch, key height
def kb_key(label, ox=0, oy=0, nth=0):
    """a key of the rows under the close-up: (x, y, w, h)"""
    x0,y0,W,p,kh=AK_KB
    _,keys=keyboard(ox+x0,oy+y0,W,p,kh)
    return keys[label][nth]
def lit_kb_key(label, ox=0, oy=0, nth=0):
    x,y,w,h=kb_key(label,ox,oy,nth)
    return ["# %s lit: light inside its dark outline"%label,
            "ink light","fill %d %d %d %d"%(x+1,y+1,w-2,h-2),"ink dark"]
def appkeys_keyboard():
    x0,y0,W,p,kh=AK_KB
    H=y0+5*p+kh
    k,_=keyboard(x0,y0,W,p,kh)
    return ["# the application keys close up (the part appkeys) over the 76 keys at",
            "# the same scale, 176 by %d: six rows as wide as the application keys'"%H,
            "# row, dark and unnamed; see PLAN.md",
            "size %d %d"%(AK_SIZE[0],H),"image 0 0 appkeys.draw"]+k

def write(path,lines):
    open(path,"w").write("\n".join(lines)+"\n")
if __name__=="__main__":
    import sys
    d=sys.argv[1]
    for n in SIZES: write(os.path.join(d,"vireo-%s.draw"%n),machine(n))
    write(os.path.join(d,"vireo-s.draw"),small())
    write(os.path.join(d,"keyboard-large.draw"),kbd_large())
    write(os.path.join(d,"keys-large.draw"),keys_large())
    write(os.path.join(d,"appkeys.draw"),appkeys_close())
    write(os.path.join(d,"appkeys-keyboard.draw"),appkeys_keyboard())

