-- Custom badges cannot pass for the badges that stand for rights and roles.
--
-- The client shows the Admin chip for the admin flag alone and the founder chip for the
-- "kurucu" badge alone; a custom badge spelled like one of them ("admin", "Kurucu",
-- "GELİŞTİRİCİ", " kurucu") would look the same in other screens and older clients, so
-- admin_set_badges refuses it. The two fixed badges "kurucu" and "gelistirici" stay, exactly
-- so written ("kurucu" only from a founder, as before); "admin" is never a stored badge.
-- Rows stored before this keep their badges; clients do not show such look-alikes.
-- Needs the base procedures and the text-limits migration (private.trim_space).

-- A badge as compared with the reserved ones: blanks around it dropped, letters without
-- case, the Turkish I's and i's alike. The letters are mapped here, not by the database's
-- locale, so that every database compares the same.
create function private.badge_key(p text) returns text
language sql immutable set search_path = '' as $$
  select lower(translate(private.trim_space(coalesce(p, '')), 'İIıŞÇĞÖÜ', 'iiişçğöü'))
$$;
revoke execute on function private.badge_key(text) from public, anon, authenticated;

create or replace function public.admin_set_badges(target uuid, p_badges text[]) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  name text := private.require_user(target);
  old_badges text[];
  wanted text[] := coalesce(p_badges, '{}');
  look_alike text;
begin
  if cardinality(wanted) > 8 or exists (
       select 1 from unnest(wanted) b where b is null or char_length(btrim(b)) = 0 or char_length(b) > 20) then
    raise exception 'Rozetler geçersiz: en fazla 8 rozet, her biri 1-20 karakter.' using errcode = '22023';
  end if;
  select b into look_alike from unnest(wanted) b
  where b not in ('kurucu', 'gelistirici')
    and private.badge_key(b) in ('kurucu', 'gelistirici', 'geliştirici', 'admin')
  limit 1;
  if look_alike is not null then
    raise exception 'Rozetler geçersiz: "%" ayrılmış bir rozet adı, özel rozet olamaz.', look_alike
      using errcode = '22023';
  end if;
  select p.badges into old_badges from public.profiles p where p.id = target;
  if ('kurucu' = any (old_badges)) <> ('kurucu' = any (wanted)) and not private.is_founder(auth.uid()) then
    raise exception 'Sadece kurucu, kurucu rozetini verebilir ya da alabilir.' using errcode = '42501';
  end if;
  update public.profiles set badges = wanted where id = target;
  perform private.audit(actor, 'set_badges', name, array_to_string(wanted, ', '));
end
$$;
